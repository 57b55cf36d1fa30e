#pragma once

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

namespace mirelo::detail {

// Drawing shared by the painted window, popover and panel chrome of the documentation pictures.
struct ChromePaint {
    // An sRGB colour from fractions.
    static QColor rgb(double r, double g, double b, double alpha = 1.0);
    static QPainterPath rounded(const QRectF& rect, double radius);
    // A soft shadow of the shape: `radius` is how far it spreads, `offset` moves it down.
    static void shadow(QPainter& painter, const QRectF& shape, double cornerRadius, double opacity, double radius,
                       double offsetY);
    // A stroke of `width` inside the edge of the rounded rectangle.
    static void innerBorder(QPainter& painter, const QRectF& shape, double cornerRadius, const QColor& color,
                            double width = 1);
};

}  // namespace mirelo::detail
