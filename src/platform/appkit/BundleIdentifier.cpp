/*
 * Turns a program's file name into an application identifier by scanning a small fixed table, with
 * the name itself as the answer when no row matches.
 */
#include "platform/appkit/BundleIdentifier.h"

#include <array>
#include <utility>

namespace platform::appkit {

std::string bundleIdentifier(std::string_view binaryName) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 11> known{{
        {"zoom", "us.zoom.xos"},
        {"teams", "com.microsoft.teams"},
        {"teams-for-linux", "com.microsoft.teams"},
        {"webex", "com.webex"},
        {"chrome", "com.google.Chrome"},
        {"google-chrome", "com.google.Chrome"},
        // Chromium-family builds are the same browser to a meeting: Meet runs in them alike.
        {"chromium", "com.google.Chrome"},
        {"chromium-browser", "com.google.Chrome"},
        {"Discord", "com.hnc.Discord"},
        {"discord", "com.hnc.Discord"},
        {"slack", "com.tinyspeck.slackmacgap"},
    }};
    // Matching is exact and case-sensitive, hence the two spellings of Discord in the table:
    // "zoom" gives "us.zoom.xos", but "Zoom" comes back as "Zoom".
    for (const auto& [binary, identifier] : known)
        if (binary == binaryName) return std::string(identifier);
    return std::string(binaryName);
}

}  // namespace platform::appkit
