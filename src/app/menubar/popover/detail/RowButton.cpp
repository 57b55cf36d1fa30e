/*
 * Turns a left press and release inside the widget into one clicked signal, with pressed_ carrying
 * the press from one event to the other.
 */
#include "app/menubar/popover/detail/RowButton.h"

#include <QMouseEvent>

namespace mirelo::popover {

RowButton::RowButton(QWidget* parent) : QWidget(parent) { setCursor(Qt::PointingHandCursor); }

void RowButton::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void RowButton::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    // Emitted last, so slots run with the press already cleared.
    if (click) emit clicked();
}

}  // namespace mirelo::popover
