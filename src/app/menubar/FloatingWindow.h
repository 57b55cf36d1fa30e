#pragma once

class QWidget;

namespace mirelo {

// What the app's floating panels (the overlay and the prompt) share: a tool window above
// the others that never takes focus or activates the app when it shows or is clicked, so
// typing in the meeting goes on; on X11 it also stays on every virtual desktop.
class FloatingWindow {
public:
    enum class Frame { none, titled };

    // Sets the window flags and attributes on a top-level widget that is not shown yet.
    static void prepare(QWidget& window, Frame frame);
    // Marks the window as shown on all desktops (_NET_WM_DESKTOP = 0xFFFFFFFF) where the
    // platform is xcb; elsewhere no such hint exists and nothing happens. Call before showing.
    static void joinAllDesktops(QWidget& window);
    // Shows the window without activating it. A platform that activates it anyway (the
    // offscreen one does so for every window it shows) sees activation handed straight back
    // to the window that had it, so its focused field keeps the keyboard.
    static void show(QWidget& window);
};

}  // namespace mirelo
