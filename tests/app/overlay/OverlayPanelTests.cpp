/*
 * Tests the overlay's window: where it is placed, how a drag is followed and reported, and how it
 * is created and torn down. Positions are given as the window's top-left corner with y growing
 * upwards, while Qt's y grows downwards, so the tests convert between the two with the screen
 * height of 875. A drag moves the window at once, but onMoved is called only after the window has
 * rested for the settle time, with the corner clamped to the screen. Many tests therefore wait a
 * little longer than that time to show that no report, or no second one, arrives.
 */
#include "app/overlay/OverlayPanel.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QToolButton>

#include <gtest/gtest.h>

#include "app/menubar/DeadAirPanel.h"
#include "app/overlay/OverlayContent.h"
#include "app/overlay/WindowDragHandle.h"
#include "app/overlay/OverlayTestSupport.h"

namespace mirelo {
namespace {

using namespace std::chrono_literals;
using namespace overlaytest;
using Point = OverlayPanel::Point;

// Long enough that a drag's steps, 20 ms apart, stay inside one settle wait on a loaded machine.
constexpr auto settleTime = 1000ms;
// Kept short because these tests care about the size before and after, not the motion between.
constexpr auto animationTime = 20ms;

class OverlayPanelTest : public testing::Test {
protected:
    OverlayPanel overlay{settleTime, animationTime};
    std::vector<Point> moves;

    void SetUp() override {
        // The expected coordinates below are worked out for exactly one 1440 by 875 screen at the
        // origin. On another set-up these assertions fail and the test body does not run, which is
        // clearer than a row of wrong positions.
        ASSERT_EQ(QGuiApplication::screens().size(), 1);
        ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 1440, 875));
        overlay.onMoved = [this](Point corner) { moves.push_back(corner); };
    }
    void TearDown() override {
        // hide() leaves the window's deletion to the event loop, so the flush carries it out
        // before the next test begins.
        overlay.hide();
        flush();
    }

    // Valid only between show() and hide(); panel() is null otherwise.
    QWidget& window() { return *overlay.panel(); }
    // The top-left corner of the window, in the overlay's y-up coordinates.
    Point windowCorner() {
        const QPoint pos = overlay.panel()->pos();
        // The window's y is measured from the top: at y = 8 the corner is 875 - 8 = 867.
        return {static_cast<double>(pos.x()), 875.0 - pos.y()};
    }
    // Waits until the expand or collapse has brought the window to its size (a loaded machine
    // may run the animation's frames late).
    bool waitForSize(QSize size) {
        // The null check comes first, because window() dereferences the panel.
        return QTest::qWaitFor([&] { return overlay.panel() && window().size() == size; }, 10000);
    }
    static constexpr QSize collapsed{380, 44};
    static constexpr QSize expanded{380, 300};
    // Drags the window by its background through each of `deltas` in turn.
    void drag(std::vector<QPoint> deltas, std::chrono::milliseconds pause = 20ms) {
        // The point (200, 20) lies inside the 380 by 44 pill, clear of its edges.
        auto* handle = qobject_cast<QWidget*>(window().childAt(200, 20));
        ASSERT_NE(dynamic_cast<WindowDragHandle*>(handle), nullptr) << "the pill's background is the drag handle";
        // Taken once, before the window moves. Each delta counts from this start and not from the
        // step before, so {10, -5}, {40, -20}, {90, -40} moves the window by (90, -40) in total.
        // The list must not be empty, since the release uses its last entry.
        const QPoint start = window().mapToGlobal(QPoint(200, 20));
        sendMouse(*handle, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        for (const QPoint delta : deltas) {
            // In a move event no button has changed, hence NoButton, while the left one is still
            // reported as held.
            sendMouse(*handle, QEvent::MouseMove, start + delta, Qt::NoButton, Qt::LeftButton);
            // Runs the event loop between steps. The pause has to stay below the settle time, or
            // the drag would be reported halfway.
            QTest::qWait(static_cast<int>(pause.count()));
        }
        sendMouse(*handle, QEvent::MouseButtonRelease, start + deltas.back(), Qt::LeftButton, Qt::NoButton);
    }
};

TEST_F(OverlayPanelTest, DefaultCornerIsCentredJustUnderTheTopOfTheMainScreen) {
    overlay.show();
    ASSERT_NE(overlay.panel(), nullptr);
    // Centred means (1440 - 380) / 2 = 530. The top edge sits 8 pixels below the top of the
    // screen, so y is 875 - 8 = 867.
    EXPECT_EQ(overlay.anchor(), (Point{530, 867}));
    EXPECT_EQ(window().pos(), QPoint(530, 8));
    EXPECT_EQ(window().size(), QSize(380, 44));
    EXPECT_TRUE(window().isVisible());
    EXPECT_TRUE(window().windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(window().windowFlags() & Qt::Tool);
    EXPECT_TRUE(window().windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window().windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(window().testAttribute(Qt::WA_ShowWithoutActivating));
    // Outlasts the settle time, so a report caused by the first placement would have shown up by
    // now.
    QTest::qWait(static_cast<int>(settleTime.count()) + 100);
    EXPECT_TRUE(moves.empty()) << "the panel's own placement is no move of the user's";
}

struct PlacementCase {
    const char* name;
    Point origin;
    Point corner;
};

// Joins the panel fixture with a case parameter, so each placement starts from a fresh overlay.
class OverlayPanelPlacement : public OverlayPanelTest, public testing::WithParamInterface<PlacementCase> {};

TEST_P(OverlayPanelPlacement, ClampsTheGivenOriginBeforeShowing) {
    overlay.show(GetParam().origin);
    EXPECT_EQ(overlay.anchor(), GetParam().corner);
    EXPECT_EQ(windowCorner(), GetParam().corner);
}

// The right limit is 1440 - 380 = 1060, so x = 1300 or 5000 ends there. The corner is the window's
// top edge, so y may not go under the pill's height: 20 becomes 44, which puts the bottom edge at
// 0. At the top, 5000 becomes 875.
INSTANTIATE_TEST_SUITE_P(
    OneScreen, OverlayPanelPlacement,
    testing::Values(PlacementCase{"onScreen", {200, 600}, {200, 600}},
                    PlacementCase{"partlyOffTheRight", {1300, 500}, {1060, 500}},
                    PlacementCase{"partlyBelowTheBottom", {-40, 20}, {0, 44}},
                    PlacementCase{"onNoScreen", {5000, 5000}, {1060, 875}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OverlayPanelTest, ASecondShowChangesNothing) {
    overlay.show(Point{300, 500});
    QWidget* first = overlay.panel();
    overlay.model().setDigest(threeTopics());
    overlay.model().setPinnedTopic(overlay.model().digest().topics[0].id);
    overlay.model().setExpanded(true);
    flush();
    // The overlay is already showing, so the new origin is ignored and the digest, the pin and the
    // expanded state stay as they were.
    overlay.show(Point{900, 200});
    EXPECT_EQ(overlay.panel(), first);
    EXPECT_EQ(overlay.anchor(), (Point{300, 500}));
    EXPECT_EQ(overlay.model().digest().topics.size(), 3u);
    EXPECT_TRUE(overlay.model().expanded());
    EXPECT_TRUE(overlay.model().pinnedTopic().has_value());
}

TEST_F(OverlayPanelTest, EachShowResetsTheModelButKeepsThePartialText) {
    overlay.show();
    overlay.model().setDigest(threeTopics());
    overlay.model().setPinnedTopic(overlay.model().digest().topics[1].id);
    overlay.model().setExpanded(true);
    overlay.model().setPartial("and then we");
    QWidget* first = overlay.panel();
    overlay.hide();
    EXPECT_EQ(overlay.panel(), nullptr);
    EXPECT_EQ(overlay.model().digest().topics.size(), 3u) << "hiding leaves the model alone";
    flush();

    overlay.show(Point{100, 400});
    ASSERT_NE(overlay.panel(), nullptr);
    EXPECT_NE(overlay.panel(), first);
    EXPECT_EQ(overlay.anchor(), (Point{100, 400}));
    // The reset happens on show(), not on hide(), which is why the old digest could still be read
    // in between.
    EXPECT_EQ(overlay.model().digest(), OverlayDigest::empty());
    EXPECT_FALSE(overlay.model().expanded());
    EXPECT_FALSE(overlay.model().pinnedTopic().has_value());
    EXPECT_EQ(overlay.model().partial(), "and then we");
}

TEST_F(OverlayPanelTest, DraggingTheBackgroundMovesThePanelAndSettlesOnce) {
    overlay.show(Point{400, 600});
    drag({{10, -5}, {40, -20}, {90, -40}});
    // A corner at y = 600 is 875 - 600 = 275 in Qt's coordinates. The drag's last delta is (90,
    // -40), giving (490, 235), or 640 measured upwards.
    EXPECT_EQ(window().pos(), QPoint(490, 275 - 40));
    EXPECT_TRUE(moves.empty()) << "nothing is reported before the panel has rested";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !moves.empty(); }, 3000));
    // Waits through a further settle time, so that a second report would be caught by the count
    // below.
    QTest::qWait(static_cast<int>(settleTime.count()) + 100);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0], (Point{490, 640})) << "needed no clamping, reported unchanged";
    EXPECT_EQ(overlay.anchor(), (Point{490, 640}));
}

TEST_F(OverlayPanelTest, ADragPartlyOffScreenIsPulledBackWhenItSettles) {
    overlay.show(Point{1000, 600});
    drag({{100, 0}, {250, 0}});
    // While being dragged the window may hang over the edge: 1000 + 250 = 1250, and its right side
    // is at 1630 on a 1440-wide screen. The clamp to 1060 comes only when it settles.
    EXPECT_EQ(windowCorner(), (Point{1250, 600}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !moves.empty(); }, 3000));
    EXPECT_EQ(moves.back(), (Point{1060, 600}));
    EXPECT_EQ(windowCorner(), (Point{1060, 600}));
    EXPECT_EQ(overlay.anchor(), (Point{1060, 600}));
    QTest::qWait(static_cast<int>(settleTime.count()) + 100);
    EXPECT_EQ(moves.size(), 1u) << "the clamp is the panel's own move";
}

TEST_F(OverlayPanelTest, HidingDuringTheWaitReportsNothing) {
    overlay.show(Point{400, 600});
    drag({{30, 30}});
    overlay.hide();
    // Twice the settle time, so a timer that had survived the hiding would have fired.
    QTest::qWait(static_cast<int>(settleTime.count()) * 2);
    EXPECT_TRUE(moves.empty());
}

TEST_F(OverlayPanelTest, ExpandingAndCollapsingKeepTheTopLeftCorner) {
    overlay.show(Point{400, 600});
    // The anchor is the top edge, so growing from 44 to 300 extends the window downwards and must
    // leave this position alone.
    const QPoint corner = window().pos();
    overlay.model().setExpanded(true);
    ASSERT_TRUE(waitForSize(expanded));
    EXPECT_EQ(window().pos(), corner);
    EXPECT_EQ(overlay.anchor(), (Point{400, 600}));
    overlay.model().setExpanded(false);
    ASSERT_TRUE(waitForSize(collapsed));
    EXPECT_EQ(window().pos(), corner);
    QTest::qWait(static_cast<int>(settleTime.count()) + 100);
    // A change of size is not a move and must not be reported as one.
    EXPECT_TRUE(moves.empty());
}

TEST_F(OverlayPanelTest, ClickingAPageButtonPagesWithoutMovingThePanel) {
    overlay.show(Point{400, 600});
    overlay.model().setDigest(threeTopics());
    overlay.model().setExpanded(true);
    ASSERT_TRUE(waitForSize(expanded));
    const QPoint corner = window().pos();
    auto* previous = window().findChild<QToolButton*>("previousTopic");
    ASSERT_NE(previous, nullptr);
    QTest::mouseClick(previous, Qt::LeftButton);
    flush();
    // The current topic is index 2, so one page back pins index 1.
    EXPECT_EQ(overlay.model().pinnedTopic(), overlay.model().digest().topics[1].id);
    EXPECT_EQ(window().pos(), corner);
    QTest::qWait(static_cast<int>(settleTime.count()) + 100);
    EXPECT_TRUE(moves.empty());
}

TEST(OverlayPanelLifetime, APanelGoneRightAfterHidingTakesItsHiddenWindowAlong) {
    auto overlay = std::make_unique<OverlayPanel>();
    overlay->show();
    // A QPointer turns null when its object is deleted, so it can show both that the window
    // outlives hide() and that it goes with the panel.
    QPointer<QWidget> window = overlay->panel();
    overlay->hide();
    ASSERT_FALSE(window.isNull()) << "the window's deletion waits for the event loop";
    overlay.reset();  // before that deletion ran: the window's content still observes the model
    EXPECT_TRUE(window.isNull());
    // Gives the event loop a chance to run into anything left over from the deletion that hide()
    // had asked for.
    flush();
}

TEST_F(OverlayPanelTest, TheCloseButtonCallsOnCloseOnce) {
    int closes = 0;
    // Hides the panel while the click on one of its own buttons is still being delivered. This
    // relies on hide() deferring the window's deletion.
    overlay.onClose = [&] { ++closes; overlay.hide(); };
    overlay.show();
    overlay.model().setExpanded(true);
    flush();
    auto* close = window().findChild<QToolButton*>("close");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->toolTip(), "Hide the overlay for this call");
    QTest::mouseClick(close, Qt::LeftButton);
    flush();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(overlay.panel(), nullptr);
}

TEST_F(OverlayPanelTest, CollapsedSurfaceHasRoundedCornersAndNothingBelowThePill) {
    overlay.show();
    overlay.model().setPartial("we could ship on the fourteenth if billing is done");
    flush();
    saveArtefact(window(), "pill");
    const QImage pill = window().grab().toImage();
    ASSERT_EQ(pill.size(), QSize(380, 44)) << "nothing is drawn below the 44-point pill";
    // Pixels count from zero, so the last ones are 379 and 43. Full transparency there shows that
    // the corners are rounded and the background is clear.
    for (const QPoint corner : {QPoint(0, 0), QPoint(379, 0), QPoint(0, 43), QPoint(379, 43)})
        EXPECT_EQ(qAlpha(pill.pixel(corner)), 0) << corner.x() << "," << corner.y();
    EXPECT_GT(qAlpha(pill.pixel(190, 2)), 0) << "the surface reaches the top edge between the corners";
    // Halfway down the left side, where the rounded end reaches furthest out.
    EXPECT_GT(qAlpha(pill.pixel(2, 22)), 0);

    overlay.model().setDigest(threeTopics());
    overlay.model().setExpanded(true);
    ASSERT_TRUE(waitForSize(expanded));
    saveArtefact(window(), "lanes-three-topics");
    const QImage lanes = window().grab().toImage();
    ASSERT_EQ(lanes.size(), expanded);
    for (const QPoint corner : {QPoint(0, 0), QPoint(379, 0), QPoint(0, 299), QPoint(379, 299)})
        EXPECT_EQ(qAlpha(lanes.pixel(corner)), 0) << corner.x() << "," << corner.y();

    overlay.model().setExpanded(false);
    ASSERT_TRUE(waitForSize(collapsed));
    // The size is checked again after collapsing, so the window does not keep the height of the
    // lanes as an invisible area.
    EXPECT_EQ(window().grab().size(), collapsed);
}

TEST_F(OverlayPanelTest, AFocusedLineEditKeepsFocusWhileBothPanelsShow) {
    QWidget meeting;
    meeting.setWindowTitle("Meeting notes");
    auto* edit = new QLineEdit(&meeting);
    meeting.resize(400, 200);
    meeting.show();
    meeting.activateWindow();
    // The focus checks below mean something only if the meeting window was active before the
    // panels appeared.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&meeting));
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());

    DeadAirPanel prompts;
    overlay.show();
    prompts.show("Still there?", "Nobody has spoken for a while.", DeadAirPanel::Button{"Stop", [] {}},
                 DeadAirPanel::Button{"Keep going", [] {}}, std::nullopt);
    // A platform that activates every window it shows gets the meeting window back at once,
    // through the event loop: wait for it.
    const auto meetingHasTheFocus = [&] { return edit->hasFocus() && QApplication::activeWindow() == &meeting; };
    EXPECT_TRUE(QTest::qWaitFor(meetingHasTheFocus, 5000)) << "active: " << QApplication::activeWindow();

    // Clicking the overlay's buttons does not take the focus either.
    overlay.model().setDigest(threeTopics());
    // The buttons belong to the expanded layout, so the window is expanded fully before one is
    // looked up and clicked.
    overlay.model().setExpanded(true);
    ASSERT_TRUE(waitForSize(expanded));
    QTest::mouseClick(window().findChild<QToolButton*>("previousTopic"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor(meetingHasTheFocus, 5000)) << "active: " << QApplication::activeWindow();
    QTest::keyClicks(edit, "typing goes on");
    EXPECT_EQ(edit->text(), "typing goes on");
}

}  // namespace
}  // namespace mirelo
