#pragma once

#include <optional>
#include <vector>

namespace mirelo {

// Keeps the overlay panel's top-left corner such that the whole panel lies on a screen.
// Coordinates are global screen points with the y axis pointing up: the corner (x, y) has
// the panel below it, spanning x to x + width and y - height to y. Screens are rectangles
// with their origin at the bottom left; the panel passes each screen's usable area. Pure.
class OverlayPlacement {
public:
    struct Point {
        double x = 0;
        double y = 0;
        bool operator==(const Point&) const = default;
    };
    struct Size {
        double width = 0;
        double height = 0;
        bool operator==(const Size&) const = default;
    };
    struct Rect {
        double x = 0;  // bottom-left corner
        double y = 0;
        double width = 0;
        double height = 0;
        bool operator==(const Rect&) const = default;
    };

    // The corner moved fully onto the screen the panel overlaps most (the first of equal
    // overlaps; the first screen when it overlaps none); none when there are no screens. A
    // panel wider or taller than the screen keeps its left and bottom edges on it.
    static std::optional<Point> clamp(Point topLeft, Size size, const std::vector<Rect>& screens);
};

}  // namespace mirelo
