/*
 * Holds the stroke, opacity and line-segment helpers that the symbol families share.
 */
#include "app/support/detail/SymbolDrawing.h"

#include <QPainterPath>
#include <QPen>

#include <algorithm>

namespace mirelo::detail {

// Layers beyond the list count as fully opaque: with {0.4}, layer 1 gives 1.0. The layer must not
// be negative.
double symbolLayerOpacity(const std::vector<double>& opacities, int layer) {
    return layer < static_cast<int>(opacities.size()) ? std::clamp(opacities[static_cast<size_t>(layer)], 0.0, 1.0)
                                                       : 1.0;
}

void strokeSymbolPath(QPainter& painter, const QPainterPath& path, double stroke) {
    // Built from the brush colour, so the painter's own pen is neither used nor changed.
    QPen pen(painter.brush().color(), stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.strokePath(path, pen);
}

SymbolDrawing segmentSymbol(std::vector<SymbolSegment> lines) {
    return {1.0, 1, [lines = std::move(lines)](QPainter& p, QSizeF s, double stroke, const std::vector<double>&) {
                QPainterPath path;
                for (const SymbolSegment& line : lines) {
                    // Each segment is its own subpath; shared endpoints look joined through the
                    // round caps.
                    path.moveTo(s.width() * line.x1, s.height() * line.y1);
                    path.lineTo(s.width() * line.x2, s.height() * line.y2);
                }
                strokeSymbolPath(p, path, stroke);
            }};
}

}  // namespace mirelo::detail
