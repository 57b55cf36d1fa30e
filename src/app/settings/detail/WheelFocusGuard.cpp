#include "app/settings/detail/WheelFocusGuard.h"

#include <QEvent>
#include <QWidget>

namespace mirelo::detail {

WheelFocusGuard::WheelFocusGuard(QWidget& control) : QObject(&control) {}

void WheelFocusGuard::install(QWidget& control) {
    // The default policy of these controls includes Qt::WheelFocus, which would hand them
    // focus (and the value) on the first turn of the wheel.
    control.setFocusPolicy(Qt::StrongFocus);
    control.installEventFilter(new WheelFocusGuard(control));
}

bool WheelFocusGuard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Wheel) return false;
    const auto* control = qobject_cast<QWidget*>(watched);
    if (control == nullptr || control->hasFocus()) return false;
    // Filtered but not accepted: Qt hands an unaccepted wheel event on to the parent, so the
    // pane scrolls instead.
    event->ignore();
    return true;
}

}  // namespace mirelo::detail
