#include "app/support/CoalescedRedraw.h"

#include <QMetaObject>

namespace mirelo {

CoalescedRedraw::CoalescedRedraw(std::function<void()> redraw, QObject* parent)
    : QObject(parent), redraw_(std::move(redraw)) {}

void CoalescedRedraw::request() {
    if (pending_) return;
    pending_ = true;
    QMetaObject::invokeMethod(this, &CoalescedRedraw::flush, Qt::QueuedConnection);
}

void CoalescedRedraw::flush() {
    if (!pending_) return;
    pending_ = false;
    redraw_();
}

}  // namespace mirelo
