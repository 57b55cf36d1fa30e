/*
 * Builds a snapshot of the window list over one X connection that lasts for the call: the stacking
 * list fixes the order, then each window is queried for its details.
 */
#include "platform/appkit/CGWindowList.h"

#include "platform/appkit/detail/X11Display.h"

namespace platform::appkit {

std::optional<std::vector<CGWindowInfo>> CGWindowListCopyWindowInfo(CGWindowListOption options,
                                                                   CGWindowID relativeToWindow) {
    if (relativeToWindow != kCGNullWindowID) return std::nullopt;
    auto display = detail::X11Display::open();
    if (!display) return std::nullopt;
    auto stacking = display->clientsFrontToBack();
    if (!stacking) return std::nullopt;
    std::vector<CGWindowInfo> windows;
    // A window may close after the list was read; its queries then fail, and it stays in the full
    // list with no owner or name and isOnscreen false.
    for (const auto window : *stacking) {
        CGWindowInfo info;
        info.number = window;
        info.ownerPID = display->processIdentifier(window);
        info.name = display->windowName(window);
        info.isOnscreen = display->isOnscreen(window);
        if ((options & kCGWindowListOptionOnScreenOnly) && !info.isOnscreen) continue;
        windows.push_back(std::move(info));
    }
    return windows;
}

}  // namespace platform::appkit
