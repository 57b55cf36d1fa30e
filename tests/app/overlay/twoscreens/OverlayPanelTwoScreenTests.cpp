/*
 * Checks where OverlayPanel puts its window on a desktop of two screens. The parameterised cases
 * pass an origin to show() and compare the resulting corner twice, as anchor() and as the real
 * window position. The last test covers show() without an origin. The expected numbers hold for
 * one layout alone, so the fixture's SetUp insists on it.
 */
#include "app/overlay/OverlayPanel.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include "app/overlay/OverlayTestSupport.h"

namespace mirelo {
namespace {

using Point = OverlayPanel::Point;

// The main screen of 1440 × 875 and, to its right, a taller one of 1920 × 1080 whose top is
// level with the main screen's: in the overlay's y-up coordinates it spans x 1440 to 3360
// and y -205 to 875.
struct PlacementCase {
    const char* name;
    Point origin;
    Point corner;
};

class OverlayPanelTwoScreens : public testing::TestWithParam<PlacementCase> {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::screens().size(), 2);
        ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1440, 875));
    }
    void TearDown() override { overlaytest::flush(); }
};

TEST_P(OverlayPanelTwoScreens, PullsTheOriginOntoTheScreenItOverlapsMost) {
    OverlayPanel overlay;
    overlay.show(GetParam().origin);
    EXPECT_EQ(overlay.anchor(), GetParam().corner);
    const QPoint pos = overlay.panel()->pos();
    // Qt counts y downwards from the main screen's top, so 875 - pos.y() turns it into the y-up
    // value.
    EXPECT_EQ((Point{static_cast<double>(pos.x()), 875.0 - pos.y()}), GetParam().corner);
    overlay.hide();
}

// The numbers fit a panel 380 wide: 3360 - 380 = 2980. From x 1300 it covers 140 of the main
// screen and 240 of the side one, so it moves to 1440.
INSTANTIATE_TEST_SUITE_P(
    Placement, OverlayPanelTwoScreens,
    testing::Values(PlacementCase{"onTheSideScreenBelowTheMain", {2000, -100}, {2000, -100}},
                    PlacementCase{"partlyOffTheSideScreen", {3300, 500}, {2980, 500}},
                    PlacementCase{"acrossBothMostlyOnTheSide", {1300, 100}, {1440, 100}},
                    PlacementCase{"acrossBothMostlyOnTheMain", {1200, 600}, {1060, 600}},
                    PlacementCase{"onNoScreenGoesToTheFirst", {5000, 5000}, {1060, 875}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OverlayPanelTwoScreensDefault, TheDefaultCornerIsOnTheMainScreen) {
    OverlayPanel overlay;
    overlay.show();
    // Centred, (1440 - 380) / 2 = 530, and 8 below the top at 875.
    EXPECT_EQ(overlay.anchor(), (Point{530, 867}));
    overlay.hide();
    overlaytest::flush();
}

}  // namespace
}  // namespace mirelo
