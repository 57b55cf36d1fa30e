#pragma once

namespace platform::notifications {

// What the app asks permission for (bit flags, combined with "|").
enum class UNAuthorizationOptions : unsigned { none = 0, badge = 1, sound = 2, alert = 4 };

constexpr UNAuthorizationOptions operator|(UNAuthorizationOptions a, UNAuthorizationOptions b) {
    return static_cast<UNAuthorizationOptions>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool contains(UNAuthorizationOptions set, UNAuthorizationOptions option) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(option)) != 0;
}

}  // namespace platform::notifications
