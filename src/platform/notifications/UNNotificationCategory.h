#pragma once

#include <string>
#include <vector>

#include "platform/notifications/UNNotificationAction.h"

namespace platform::notifications {

// A kind of notification and the buttons every notification of that kind carries.
struct UNNotificationCategory {
    std::string identifier;
    std::vector<UNNotificationAction> actions;
    std::vector<std::string> intentIdentifiers;
    unsigned options = 0;
};

}  // namespace platform::notifications
