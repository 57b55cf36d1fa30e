/*
 * Picks the screen that shares the largest area with the panel, then limits each axis separately
 * to that screen's edges.
 */
#include "core/overlay/OverlayPlacement.h"

#include <algorithm>

namespace mirelo {

namespace {

double overlapArea(const OverlayPlacement::Rect& a, const OverlayPlacement::Rect& b) {
    const double width = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const double height = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    // Rectangles that are apart give negative extents; without this test two negatives would
    // multiply into a positive area.
    if (width <= 0 || height <= 0) return 0;
    return width * height;
}

}  // namespace

std::optional<OverlayPlacement::Point> OverlayPlacement::clamp(Point topLeft, Size size,
                                                               const std::vector<Rect>& screens) {
    if (screens.empty()) return std::nullopt;
    const Rect panel{topLeft.x, topLeft.y - size.height, size.width, size.height};

    const Rect* target = &screens.front();
    double best = overlapArea(panel, *target);
    for (const auto& screen : screens) {
        const double overlap = overlapArea(panel, screen);
        if (overlap > best) {
            best = overlap;
            target = &screen;
        }
    }

    // std::max last, so that the left and bottom edges win over a panel larger than the screen.
    const double x = std::max(target->x, std::min(topLeft.x, target->x + target->width - size.width));
    // Works on the bottom edge, then adds the height back for the corner. On a screen 800 high
    // from y 0, a panel 200 high with its top at 100 has its bottom raised from -100 to 0,
    // returning y 200.
    const double bottom =
        std::max(target->y, std::min(target->y + target->height - size.height, topLeft.y - size.height));
    return Point{x, bottom + size.height};
}

}  // namespace mirelo
