#pragma once

namespace platform::notifications {

// How a notification shows (bit flags, combined with "|"): as a banner, in the list of
// notifications, with its sound.
enum class UNNotificationPresentationOptions : unsigned { none = 0, badge = 1, sound = 2, list = 4, banner = 8 };

constexpr UNNotificationPresentationOptions operator|(UNNotificationPresentationOptions a,
                                                      UNNotificationPresentationOptions b) {
    return static_cast<UNNotificationPresentationOptions>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool contains(UNNotificationPresentationOptions set, UNNotificationPresentationOptions option) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(option)) != 0;
}

}  // namespace platform::notifications
