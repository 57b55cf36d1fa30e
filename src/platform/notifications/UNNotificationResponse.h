#pragma once

#include <string>
#include <string_view>

namespace platform::notifications {

// The action identifier of a response when the user clicked the notification itself.
inline constexpr std::string_view UNNotificationDefaultActionIdentifier = "default";
// The action identifier of a response when the user dismissed the notification.
inline constexpr std::string_view UNNotificationDismissActionIdentifier = "dismissed";

// The user's answer to one notification.
struct UNNotificationResponse {
    // A button's identifier, or one of the two identifiers above.
    std::string actionIdentifier;
    // The request's identifier and category, as it was added.
    std::string requestIdentifier;
    std::string categoryIdentifier;
};

}  // namespace platform::notifications
