#pragma once

#include <optional>
#include <string>

namespace platform::appkit {

// One running application: a process of the current user.
struct NSRunningApplication {
    int processIdentifier = 0;
    // The application's identifier: its binary name, or the platform identifier that
    // BundleIdentifier gives for a known binary. No value when the binary cannot be read.
    std::optional<std::string> bundleIdentifier;
    // Its display name (a window's class name when known, else the binary name).
    std::optional<std::string> localizedName;

    bool operator==(const NSRunningApplication&) const = default;
};

}  // namespace platform::appkit
