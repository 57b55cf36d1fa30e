/*
 * Checks how a wanted panel position is moved onto a screen. The expected values show a point to
 * be the panel's top left corner, with y growing upwards: on the laptop x may run from 0 to 1440 -
 * 380 = 1060 and y from 44, the panel's height, to 875. The screen with the largest overlap is
 * chosen, the first listed on a tie, and without screens there is no position.
 */
#include <gtest/gtest.h>

#include "core/overlay/OverlayPlacement.h"

using namespace mirelo;
using Point = OverlayPlacement::Point;
using Rect = OverlayPlacement::Rect;

namespace {

const OverlayPlacement::Size pill{380, 44};
const Rect laptop{0, 0, 1440, 875};
const Rect rightScreen{1440, 0, 1920, 1080};

// Both points are top left corners; expected is empty when no position can be given.
struct OverlayPlacementCase {
    const char* name;
    Point wanted;
    std::vector<Rect> screens;
    std::optional<Point> expected;
};

class OverlayPlacementClamp : public ::testing::TestWithParam<OverlayPlacementCase> {};

TEST_P(OverlayPlacementClamp, KeepsThePanelOnAScreen) {
    const auto& c = GetParam();
    EXPECT_EQ(OverlayPlacement::clamp(c.wanted, pill, c.screens), c.expected);
}

// In the case on no screen both overlaps are zero, so the first listed, the right screen, wins: x
// is 1440 + 1920 - 380 = 2980. On the screen that is too small the lowest y, 10 + 44 = 54, lies
// above the top edge at 30, and the lower limit wins.
INSTANTIATE_TEST_SUITE_P(
    Cases, OverlayPlacementClamp,
    ::testing::Values(
        OverlayPlacementCase{"no screens", {100, 100}, {}, std::nullopt},
        OverlayPlacementCase{"already inside", {530, 867}, {laptop}, Point{530, 867}},
        OverlayPlacementCase{"past the top right", {2000, 900}, {laptop}, Point{1060, 875}},
        OverlayPlacementCase{"past the bottom left", {-50, 10}, {laptop}, Point{0, 44}},
        OverlayPlacementCase{"touching the top edge", {0, 875}, {laptop}, Point{0, 875}},
        // Straddling: 100 points on the laptop, 280 on the right screen.
        OverlayPlacementCase{"more on the right screen", {1340, 500}, {laptop, rightScreen}, Point{1440, 500}},
        OverlayPlacementCase{"more on the laptop", {1200, 500}, {laptop, rightScreen}, Point{1060, 500}},
        // 190 points on each: the first listed wins.
        OverlayPlacementCase{"equal overlaps, first listed", {1250, 500}, {laptop, rightScreen}, Point{1060, 500}},
        OverlayPlacementCase{"equal overlaps, other order", {1250, 500}, {rightScreen, laptop}, Point{1440, 500}},
        OverlayPlacementCase{"on no screen", {5000, -3000}, {rightScreen, laptop}, Point{2980, 44}},
        OverlayPlacementCase{"screen smaller than the panel", {50, 50}, {Rect{10, 10, 100, 20}}, Point{10, 54}}),
    [](const auto& info) {
        // GoogleTest allows only letters, digits and underscores in these names and needs them to
        // be unique, so two cases must not differ in punctuation alone.
        std::string name = info.param.name;
        for (auto& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

}  // namespace
