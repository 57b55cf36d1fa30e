/*
 * Supplies the colours, rounded paths, shadows and inner strokes that the painted chrome widgets
 * call from their paint events. Shadow and border both build on the rounded path, and both save
 * and restore the painter, so the caller's pen, brush and hints survive.
 */
#include "app/diagnostics/detail/ChromePaint.h"

#include <algorithm>

namespace mirelo::detail {

QColor ChromePaint::rgb(double r, double g, double b, double alpha) {
    return QColor::fromRgbF(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), static_cast<float>(alpha));
}

QPainterPath ChromePaint::rounded(const QRectF& rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

void ChromePaint::shadow(QPainter& painter, const QRectF& shape, double cornerRadius, double opacity, double radius,
                         double offsetY) {
    // Rings of falling opacity around the offset shape stand in for a gaussian blur.
    const int steps = std::max(1, static_cast<int>(radius / 2));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF base = shape.translated(0, offsetY);
    for (int i = steps; i >= 1; --i) {
        const double spread = radius * i / steps;
        // The weights add up to steps / 2, so the factor 2 / steps below makes the rings' alphas
        // add up to the opacity. With 10 rings the outermost weighs about 0.09 and the innermost
        // 0.91.
        const double weight = 1.0 - static_cast<double>(i) / (steps + 1);
        painter.setBrush(rgb(0, 0, 0, opacity * weight * 2.0 / steps));
        // Half the spread goes to each side, and the corner radius grows by the same amount to
        // keep the corners concentric.
        painter.drawPath(rounded(base.adjusted(-spread / 2, -spread / 2, spread / 2, spread / 2), cornerRadius + spread / 2));
    }
    painter.restore();
}

void ChromePaint::innerBorder(QPainter& painter, const QRectF& shape, double cornerRadius, const QColor& color,
                              double width) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, width));
    // A pen is centred on its path, so moving the path in by half the width keeps the stroke
    // inside the shape.
    const double inset = width / 2;
    painter.drawPath(rounded(shape.adjusted(inset, inset, -inset, -inset), std::max(0.0, cornerRadius - inset)));
    painter.restore();
}

}  // namespace mirelo::detail
