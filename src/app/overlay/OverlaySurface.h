#pragma once

#include <QPainterPath>
#include <QPalette>
#include <QRectF>

class QPainter;

namespace mirelo {

// The overlay's background: a translucent material fill of a rounded rectangle, outlined
// inside its edge by a 1-point line in the primary tone at 12 %. The same surface serves both
// states; `expanded` is kept for what the state changes (the corner radius comes with it).
struct OverlaySurface {
    double cornerRadius = 22;
    bool expanded = false;

    // The rounded rectangle the surface fills, which also bounds everything drawn on it.
    QPainterPath shape(const QRectF& bounds) const;
    void paint(QPainter& painter, const QRectF& bounds, const QPalette& palette) const;
};

}  // namespace mirelo
