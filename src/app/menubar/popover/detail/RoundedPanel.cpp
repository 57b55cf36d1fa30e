/*
 * Paints the fill colour as a smooth, borderless rounded rectangle in place of the QFrame's own
 * frame, and asks for a repaint only when the colour changes.
 */
#include "app/menubar/popover/detail/RoundedPanel.h"

#include <QPainter>

namespace mirelo::popover {

void RoundedPanel::setFill(const QColor& fill) {
    if (fill == fill_) return;
    fill_ = fill;
    update();
}

void RoundedPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill_);
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
}

}  // namespace mirelo::popover
