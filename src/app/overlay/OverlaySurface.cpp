#include "app/overlay/OverlaySurface.h"

#include <QPainter>

#include "app/overlay/detail/OverlayStyle.h"

namespace mirelo {

namespace {
constexpr double materialOpacity = 0.82;  // the thinnest material lets the desktop show through
constexpr double borderOpacity = 0.12;
}  // namespace

QPainterPath OverlaySurface::shape(const QRectF& bounds) const {
    QPainterPath path;
    path.addRoundedRect(bounds, cornerRadius, cornerRadius);
    return path;
}

void OverlaySurface::paint(QPainter& painter, const QRectF& bounds, const QPalette& palette) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = palette.color(QPalette::Window);
    fill.setAlphaF(materialOpacity);
    painter.fillPath(shape(bounds), fill);
    // The line lies inside the edge: its centre half a point in from the bounds.
    QColor line = palette.color(QPalette::WindowText);
    line.setAlphaF(borderOpacity);
    const QRectF inner = bounds.adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(inner, cornerRadius - 0.5, cornerRadius - 0.5);
    painter.strokePath(outline, QPen(line, 1.0));
    painter.restore();
}

}  // namespace mirelo
