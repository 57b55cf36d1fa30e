/*
 * Keeps a top-level widget above other windows without letting it hold activation. A window gets
 * its flags first, then the all-desktops property, which needs a native window, and is shown last.
 * Showing it while another window of this application is active also installs an event filter,
 * which sends activation back to that window. The filter is a child of the shown widget and is
 * destroyed with it.
 */
#include "app/menubar/FloatingWindow.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>

namespace mirelo {

namespace {

// Hands activation back to the window that was active when the panel showed.
class ActivationGuard : public QObject {
public:
    ActivationGuard(QWidget& panel, QWidget* previous) : QObject(&panel), previous_(previous) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate && watched == parent()) {
            QPointer<QWidget> previous = previous_;
            // Queued, so activation moves only after the current event has been delivered. The
            // captured QPointer turns null if the previous window is deleted in the meantime.
            QMetaObject::invokeMethod(
                this,
                [previous] {
                    if (previous && previous->isVisible()) previous->activateWindow();
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> previous_;
};

}  // namespace

void FloatingWindow::prepare(QWidget& window, Frame frame) {
    Qt::WindowFlags flags = Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus;
    if (frame == Frame::none)
        flags |= Qt::FramelessWindowHint;
    else
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    // This replaces the whole flag set and hides a widget that is already visible, so it has to
    // come before showing.
    window.setWindowFlags(flags);
    window.setAttribute(Qt::WA_ShowWithoutActivating);
    window.setAttribute(Qt::WA_X11DoNotAcceptFocus);
}

void FloatingWindow::joinAllDesktops(QWidget& window) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    xcb_connection_t* connection = x11->connection();
    const auto id = static_cast<xcb_window_t>(window.winId());  // makes the native window
    static constexpr char name[] = "_NET_WM_DESKTOP";
    // The name's length goes without the terminating zero, 15 of the array's 16 bytes. The 0
    // before it has the server create the atom if it does not exist yet.
    const auto cookie = xcb_intern_atom(connection, 0, sizeof name - 1, name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply) return;
    const std::uint32_t allDesktops = 0xFFFFFFFFu;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, reply->atom, XCB_ATOM_CARDINAL, 32, 1, &allDesktops);
    xcb_flush(connection);
    // xcb allocates the reply with malloc and leaves it to the caller to free.
    std::free(reply);
}

void FloatingWindow::show(QWidget& window) {
    QWidget* previous = QApplication::activeWindow();
    if (previous && previous != &window) window.installEventFilter(new ActivationGuard(window, previous));
    window.show();
}

}  // namespace mirelo
