/*
 * Flips points and rectangles between the two coordinate systems around the primary screen's
 * bottom left corner, which is read afresh at each conversion, so results follow a change of
 * screens.
 */
#include "app/overlay/detail/ScreenSpace.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

#include <cmath>

namespace mirelo::detail {

namespace {

// The main screen's left edge and bottom in Qt's coordinates; with no screen, Qt's origin.
QPoint mainBottomLeft() {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect geometry = screen->geometry();
        // QRect::bottom() would be one short: a screen at y 0 that is 1080 high has its edge at
        // 1080, while bottom() gives 1079.
        return {geometry.x(), geometry.y() + geometry.height()};
    }
    return {0, 0};
}

OverlayPlacement::Rect fromQt(const QRect& rect) {
    const QPoint origin = mainBottomLeft();
    // With y upwards a rectangle starts at its lower edge, so that edge is flipped: at a main
    // bottom of 1080, a Qt rectangle with y 25 and height 1000 gets y 1080 - 1025 = 55.
    return {static_cast<double>(rect.x() - origin.x()), static_cast<double>(origin.y() - (rect.y() + rect.height())),
            static_cast<double>(rect.width()), static_cast<double>(rect.height())};
}

}  // namespace

OverlayPlacement::Point fromQt(QPoint point) {
    const QPoint origin = mainBottomLeft();
    return {static_cast<double>(point.x() - origin.x()), static_cast<double>(origin.y() - point.y())};
}

QPoint toQt(OverlayPlacement::Point point) {
    const QPoint origin = mainBottomLeft();
    return {origin.x() + static_cast<int>(std::lround(point.x)), origin.y() - static_cast<int>(std::lround(point.y))};
}

std::vector<OverlayPlacement::Rect> visibleFrames() {
    std::vector<OverlayPlacement::Rect> frames;
    for (QScreen* screen : QGuiApplication::screens()) frames.push_back(fromQt(screen->availableGeometry()));
    return frames;
}

std::optional<OverlayPlacement::Rect> mainVisibleFrame() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return std::nullopt;
    return fromQt(screen->availableGeometry());
}

}  // namespace mirelo::detail
