#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::appkit::detail {

// One short-lived connection to the X display named by DISPLAY, with the EWMH atoms.
// Every read that fails yields no value.
class X11Display {
public:
    using Window = std::uint32_t;

    // No value when DISPLAY is unset or the display cannot be reached.
    static std::unique_ptr<X11Display> open();
    ~X11Display();
    X11Display(const X11Display&) = delete;
    X11Display& operator=(const X11Display&) = delete;

    std::optional<Window> activeWindow();
    // _NET_CLIENT_LIST_STACKING, topmost first.
    std::optional<std::vector<Window>> clientsFrontToBack();
    std::optional<int> processIdentifier(Window window);
    // _NET_WM_NAME, else WM_NAME.
    std::optional<std::string> windowName(Window window);
    // The class part of WM_CLASS.
    std::optional<std::string> className(Window window);
    // Viewable (mapped, with mapped ancestors) and not _NET_WM_STATE_HIDDEN.
    bool isOnscreen(Window window);

private:
    struct State;
    explicit X11Display(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace platform::appkit::detail
