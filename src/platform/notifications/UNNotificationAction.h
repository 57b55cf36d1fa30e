#pragma once

#include <string>

namespace platform::notifications {

// A button of a notification: its identifier comes back in the response when chosen.
struct UNNotificationAction {
    enum class Options : unsigned { none = 0, foreground = 1 };

    std::string identifier;
    std::string title;
    // Foreground: choosing it brings the application forward (the desktop does this itself
    // when the app answers; nothing more to send).
    Options options = Options::none;
};

}  // namespace platform::notifications
