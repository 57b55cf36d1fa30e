#pragma once

#include <string>

#include "platform/notifications/UNNotificationContent.h"

namespace platform::notifications {

// One notification to show at once (there are no triggers). Its identifier names it in the
// response to it.
struct UNNotificationRequest {
    std::string identifier;
    UNNotificationContent content;
};

}  // namespace platform::notifications
