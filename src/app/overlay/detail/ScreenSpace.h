#pragma once

#include <QPoint>

#include <optional>
#include <vector>

#include "core/overlay/OverlayPlacement.h"

namespace mirelo::detail {

// Between the overlay's screen coordinates (y upwards, origin at the bottom left of the main
// screen, as the settings keep them) and Qt's global ones (y downwards). The main screen is
// Qt's primary screen.
OverlayPlacement::Point fromQt(QPoint point);
QPoint toQt(OverlayPlacement::Point point);
// The usable area of every screen, in Qt's screen order.
std::vector<OverlayPlacement::Rect> visibleFrames();
// The usable area of the main screen, when there is one.
std::optional<OverlayPlacement::Rect> mainVisibleFrame();

}  // namespace mirelo::detail
