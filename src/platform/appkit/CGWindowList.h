#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::appkit {

using CGWindowListOption = std::uint32_t;
using CGWindowID = std::uint32_t;

inline constexpr CGWindowListOption kCGWindowListOptionAll = 0;
inline constexpr CGWindowListOption kCGWindowListOptionOnScreenOnly = 1 << 0;
inline constexpr CGWindowListOption kCGWindowListExcludeDesktopElements = 1 << 4;
inline constexpr CGWindowID kCGNullWindowID = 0;

// One window of the window list; members the window does not have are absent.
struct CGWindowInfo {
    CGWindowID number = 0;
    std::optional<std::int32_t> ownerPID;  // _NET_WM_PID
    std::optional<std::string> name;       // _NET_WM_NAME, else WM_NAME
    bool isOnscreen = false;               // viewable and not _NET_WM_STATE_HIDDEN
};

// The managed windows front to back (_NET_CLIENT_LIST_STACKING read top-down). With
// kCGWindowListOptionOnScreenOnly, windows that are not viewable or are hidden (minimised)
// are left out; the window manager's list holds no desktop elements, so
// kCGWindowListExcludeDesktopElements changes nothing. Windows relative to another window
// are not supported: `relativeToWindow` must be kCGNullWindowID. No value without an X
// display or a window manager that publishes the list.
std::optional<std::vector<CGWindowInfo>> CGWindowListCopyWindowInfo(CGWindowListOption options,
                                                                   CGWindowID relativeToWindow);

}  // namespace platform::appkit
