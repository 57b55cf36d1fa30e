/*
 * Moves the whole top-level window from a press on this widget: the press first asks the platform
 * for a system move, and when that is refused the move and release handlers track the pointer
 * themselves through following_.
 */
#include "app/overlay/WindowDragHandle.h"

#include <QMouseEvent>
#include <QWindow>

namespace mirelo {

WindowDragHandle::WindowDragHandle(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("dragHandle"));
    setCursor(Qt::OpenHandCursor);
}

void WindowDragHandle::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    QWidget* top = window();
    following_ = false;
    if (QWindow* handle = top->windowHandle(); handle && handle->startSystemMove()) {
        event->accept();
        return;
    }
    following_ = true;
    pressGlobal_ = event->globalPosition().toPoint();
    windowStart_ = top->pos();
    event->accept();
}

void WindowDragHandle::mouseMoveEvent(QMouseEvent* event) {
    if (!following_ || !(event->buttons() & Qt::LeftButton)) return QWidget::mouseMoveEvent(event);
    // Measured from the press, not from the previous event: pressed at (100, 100) with the window
    // at (40, 60), a pointer now at (130, 90) puts the window at (70, 50).
    window()->move(windowStart_ + (event->globalPosition().toPoint() - pressGlobal_));
    event->accept();
}

void WindowDragHandle::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) following_ = false;
    QWidget::mouseReleaseEvent(event);
}

}  // namespace mirelo
