#pragma once

#include <string>
#include <string_view>

namespace platform::appkit {

// The identifier an application goes by, from its binary name: the binary name itself,
// except for the meeting applications whose platform identifiers the app knows
// (zoom → "us.zoom.xos", teams and teams-for-linux → "com.microsoft.teams",
// webex → "com.webex", chrome, google-chrome, chromium and chromium-browser → "com.google.Chrome",
// Discord and discord → "com.hnc.Discord", slack → "com.tinyspeck.slackmacgap").
std::string bundleIdentifier(std::string_view binaryName);

}  // namespace platform::appkit
