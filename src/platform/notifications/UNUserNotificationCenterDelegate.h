#pragma once

#include <functional>

#include "platform/notifications/UNNotificationPresentationOptions.h"
#include "platform/notifications/UNNotificationRequest.h"
#include "platform/notifications/UNNotificationResponse.h"

namespace platform::notifications {

class UNUserNotificationCenter;

// Answers the centre's questions. Both calls come on the centre's (the main) thread.
class UNUserNotificationCenterDelegate {
public:
    virtual ~UNUserNotificationCenterDelegate() = default;

    // How a notification about to be shown while the application is active should show;
    // without banner or list it is not shown.
    virtual UNNotificationPresentationOptions willPresent(UNUserNotificationCenter& center,
                                                         const UNNotificationRequest& request) = 0;
    // The user answered a notification; call `completionHandler` once done with it.
    virtual void didReceive(UNUserNotificationCenter& center, const UNNotificationResponse& response,
                            std::function<void()> completionHandler) = 0;
};

}  // namespace platform::notifications
