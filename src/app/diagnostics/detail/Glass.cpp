/*
 * Paints a shadow, a nearly opaque fill and a thin border around the content's laid-out rectangle,
 * leaving the content itself to draw on top as a child.
 */
#include "app/diagnostics/detail/Glass.h"

#include <QPainter>
#include <QVBoxLayout>

#include "app/diagnostics/detail/ChromePaint.h"

namespace mirelo::detail {

Glass::Glass(double cornerRadius, bool light, QWidget* content, QWidget* parent)
    : QWidget(parent), cornerRadius_(cornerRadius), light_(light), content_(content) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(shadowRoom, shadowRoom, shadowRoom, shadowRoom);
    layout->addWidget(content, 0, Qt::AlignCenter);
}

void Glass::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The content's geometry is in this widget's coordinates, so it serves directly as the panel's
    // outline.
    const QRectF shape(content_->geometry());
    // Painted first, since the fill has to cover the shadow's middle; it reaches 17 below the
    // shape, within shadowRoom.
    ChromePaint::shadow(painter, shape, cornerRadius_, 0.45, 18, 8);
    const QColor fill = light_ ? ChromePaint::rgb(0.93, 0.94, 0.96, 0.97) : ChromePaint::rgb(0.17, 0.18, 0.21, 0.97);
    painter.fillPath(ChromePaint::rounded(shape, cornerRadius_), fill);
    ChromePaint::innerBorder(painter, shape, cornerRadius_, light_ ? ChromePaint::rgb(0, 0, 0, 0.1) : ChromePaint::rgb(1, 1, 1, 0.1));
}

}  // namespace mirelo::detail
