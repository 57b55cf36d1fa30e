#pragma once

#include <string>

namespace platform::notifications {

// What a notification says.
struct UNNotificationContent {
    std::string title;
    std::string body;
    // The category (UNNotificationCategory::identifier) whose buttons it carries; empty: none.
    std::string categoryIdentifier;
    // Plays the desktop's default notification sound.
    bool defaultSound = false;
};

}  // namespace platform::notifications
