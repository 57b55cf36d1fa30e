#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/appkit/CGWindowList.h"
#include "platform/appkit/NSRunningApplication.h"

namespace mirelo {

// The titles of the on-screen windows of running meeting apps (the browser counts like any
// other), front to back, trimmed, once each, without titles that only name the app or have
// fewer than 3 characters. Stateless and synchronous; any thread.
namespace WindowTitleProvider {

// Compared lower-cased.
inline constexpr std::array<std::string_view, 5> genericTitles{"microsoft teams", "zoom", "meet", "webex", "slack"};

std::vector<std::string> meetingWindowTitles();
// The same from given applications and windows (reads nothing).
std::vector<std::string> meetingWindowTitles(const std::vector<platform::appkit::NSRunningApplication>& apps,
                                             const std::vector<platform::appkit::CGWindowInfo>& windows);

}  // namespace WindowTitleProvider

}  // namespace mirelo
