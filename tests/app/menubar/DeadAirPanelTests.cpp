/*
 * Drives a DeadAirPanel through showing, clicking, key presses, replacement, dismissal and timing
 * out, then checks which actions ran and whether a panel is left. Buttons built by the fixture
 * append a mark to one shared vector, so the order and number of runs compare in a single line.
 * The panel's unit of time is shortened, so timed prompts run out within milliseconds. Most tests
 * that close a prompt end by flushing deferred deletions, so that nothing from one prompt is still
 * pending when the fixture goes.
 */
#include "app/menubar/DeadAirPanel.h"

#include <QDir>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mirelo {
namespace {

using namespace std::chrono_literals;

// One second of auto-dismiss lasts a millisecond here.
class DeadAirPanelTest : public testing::Test {
protected:
    DeadAirPanel prompts{1ms};
    // Marks in the order the actions ran; the same mark twice would mean that an action ran twice.
    std::vector<std::string> ran;

    // The mark is captured by value, so the action keeps its own text after this call returns. The
    // fixture is captured by pointer and has to be alive whenever the action runs.
    DeadAirPanel::Button button(const char* title, std::string mark) {
        return {QString::fromLatin1(title), [this, mark] { ran.push_back(mark); }};
    }
    // Looks the button up by object name on each call, because a click can remove or replace the
    // panel. Null means either that no prompt shows or that the prompt has no such button.
    QPushButton* find(const char* name) const {
        return prompts.panel() ? prompts.panel()->findChild<QPushButton*>(QLatin1String(name)) : nullptr;
    }
    // Lets deferred deletions and queued work run.
    static void settle() {
        // Outside a running event loop, processEvents() does not by itself deliver deferred
        // deletions, so they are sent by type first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
};

TEST_F(DeadAirPanelTest, ShowsATitledPromptAtTheTopRightOfTheMainScreen) {
    prompts.show("Still there?", "Nobody has spoken for five minutes.", button("Stop", "stop"),
                 button("Keep going", "keep"), std::nullopt);
    QWidget* panel = prompts.panel();
    // Fatal, because the lines after it dereference the panel.
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->windowTitle(), "Mirelo");
    EXPECT_EQ(panel->findChild<QLabel*>("title")->text(), "Still there?");
    EXPECT_TRUE(panel->findChild<QLabel*>("title")->font().bold());
    EXPECT_TRUE(panel->findChild<QLabel*>("body")->wordWrap());
    EXPECT_LE(panel->width(), 340);

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The positions below hold for this screen alone, so another size stops the test here instead
    // of giving puzzling numbers.
    ASSERT_EQ(screen, QRect(0, 0, 1440, 875));
    const QRect frame = panel->frameGeometry();
    // Adds x and width by hand because QRect::right() is one less than their sum. A frame 340 wide
    // would start at 1084, as 1084 + 340 = 1424 = 1440 - 16.
    EXPECT_EQ(frame.x() + frame.width(), 1440 - 16);
    EXPECT_EQ(frame.y(), 8);

    // The prompt has to float above other windows without taking the keyboard from the one in use,
    // so it refuses focus and is shown without being activated.
    EXPECT_TRUE(panel->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(panel->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(panel->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_FALSE(panel->isActiveWindow());

    const QString folder = QString::fromUtf8(MIRELO_BINARY_DIR) + QStringLiteral("/test-artefacts/menubar");
    QDir().mkpath(folder);
    // The picture is only for looking at: the result of save() is not checked, so a failed write
    // does not fail the test.
    panel->grab().save(folder + QStringLiteral("/prompt-two-buttons.png"));
}

TEST_F(DeadAirPanelTest, SecondaryStandsLeftOfThePrimaryDefaultButton) {
    prompts.show("Live transcript stalled", "The call is audible but no words arrive.", button("Restart", "restart"),
                 button("Ignore", "ignore"), std::nullopt);
    QPushButton* primary = find("primaryButton");
    QPushButton* secondary = find("secondaryButton");
    ASSERT_TRUE(primary && secondary);
    // x() is relative to each button's own parent, so both corners are mapped into the panel
    // before they are compared.
    EXPECT_LT(secondary->mapTo(prompts.panel(), QPoint()).x(), primary->mapTo(prompts.panel(), QPoint()).x());
    EXPECT_TRUE(primary->isDefault());
    EXPECT_FALSE(secondary->isDefault());
}

TEST_F(DeadAirPanelTest, AnAmpersandInAButtonShowsAsOneAndUnderlinesNoLetter) {
    prompts.show("Still recording", "Nobody has spoken.", button("Stop & Process", "stop"), std::nullopt,
                 std::nullopt);
    QPushButton* primary = find("primaryButton");
    ASSERT_NE(primary, nullptr);
    // Qt takes a single & in button text as the mark of a shortcut letter and draws && as one &,
    // so the stored text must hold it doubled.
    EXPECT_EQ(primary->text(), "Stop && Process");
    EXPECT_TRUE(QKeySequence::mnemonic(primary->text()).isEmpty());
}

TEST_F(DeadAirPanelTest, AButtonClearsBothActionsBeforeRunningItsOwn) {
    prompts.show("Microphone silent", "Your microphone hears nothing.", button("Switch", "primary"),
                 button("Dismiss", "secondary"), std::nullopt);
    QTest::mouseClick(find("secondaryButton"), Qt::LeftButton);
    EXPECT_EQ(ran, std::vector<std::string>{"secondary"});
    // Already null straight after the click, before settle() runs: the owner lets go of the panel
    // at once, whenever the widget itself is deleted.
    EXPECT_EQ(prompts.panel(), nullptr);
    // Both actions are gone: running either again does nothing.
    prompts.runPrimary();
    prompts.runSecondary();
    EXPECT_EQ(ran, std::vector<std::string>{"secondary"});
    settle();
}

TEST_F(DeadAirPanelTest, AnActionMayShowTheNextPrompt) {
    prompts.show("First", "One.",
                 DeadAirPanel::Button{"Next",
                                      [this] {
                                          ran.push_back("next");
                                          // Runs inside the first prompt's click. The first panel
                                          // must be given up before the action is called, or
                                          // clearing it afterwards would take the second prompt
                                          // away.
                                          prompts.show("Second", "Two.", button("Done", "done"), std::nullopt,
                                                       std::nullopt);
                                      }},
                 std::nullopt, std::nullopt);
    QTest::mouseClick(find("primaryButton"), Qt::LeftButton);
    // Any deletion still pending for the first panel happens here, and the second must survive it.
    settle();
    ASSERT_NE(prompts.panel(), nullptr);
    EXPECT_TRUE(prompts.panel()->isVisible());
    EXPECT_EQ(prompts.panel()->findChild<QLabel*>("title")->text(), "Second");
    QTest::mouseClick(find("primaryButton"), Qt::LeftButton);
    EXPECT_EQ(ran, (std::vector<std::string>{"next", "done"}));
    EXPECT_EQ(prompts.panel(), nullptr);
    settle();
}

TEST_F(DeadAirPanelTest, ReturnRunsOnlyThePrimary) {
    prompts.show("Prompt", "Body.", button("Yes", "primary"), button("No", "secondary"), std::nullopt);
    QTest::keyClick(prompts.panel(), Qt::Key_Return);
    EXPECT_EQ(ran, std::vector<std::string>{"primary"});
    EXPECT_EQ(prompts.panel(), nullptr);
    settle();

    // With a secondary alone, Return must run nothing and close nothing, so the list still holds
    // just the mark from the first half.
    prompts.show("Prompt", "Only a secondary.", std::nullopt, button("No", "secondary"), std::nullopt);
    QTest::keyClick(prompts.panel(), Qt::Key_Return);
    EXPECT_EQ(ran, std::vector<std::string>{"primary"});
    ASSERT_NE(prompts.panel(), nullptr);
    EXPECT_FALSE(find("secondaryButton")->isDefault());
    EXPECT_EQ(find("primaryButton"), nullptr);
}

TEST_F(DeadAirPanelTest, WithoutButtonsOnlyTheLabelsShowAndTheTimerCloses) {
    // 20.0 seconds last about 20 ms at this scale, far inside the 2000 ms allowed below.
    prompts.show("Recording", "Nothing to do.", std::nullopt, std::nullopt, 20.0);
    ASSERT_NE(prompts.panel(), nullptr);
    EXPECT_TRUE(prompts.panel()->findChildren<QPushButton*>().isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return prompts.panel() == nullptr; }, 2000));
}

TEST_F(DeadAirPanelTest, AReplacedPromptsTimerNeverClosesTheNewOne) {
    prompts.show("Old", "Closes after 15 s.", button("OK", "old"), std::nullopt, 15.0);
    // Shown while the first timer, about 15 ms long, is still pending.
    prompts.show("New", "Stays.", button("OK", "new"), std::nullopt, std::nullopt);
    QTest::qWait(60);  // four times the old timer's length
    ASSERT_NE(prompts.panel(), nullptr);
    EXPECT_EQ(prompts.panel()->findChild<QLabel*>("title")->text(), "New");
    EXPECT_TRUE(prompts.panel()->isVisible());

    // A dismiss also cancels: a prompt shown after it is left alone by the earlier timer.
    prompts.show("Timed", "Closes after 15 s.", std::nullopt, std::nullopt, 15.0);
    prompts.dismiss();
    prompts.show("After", "Stays.", std::nullopt, std::nullopt, std::nullopt);
    QTest::qWait(60);
    ASSERT_NE(prompts.panel(), nullptr);
    EXPECT_EQ(prompts.panel()->findChild<QLabel*>("title")->text(), "After");
}

TEST_F(DeadAirPanelTest, TheTitleBarCloseOnlyHidesThePrompt) {
    prompts.show("Prompt", "Body.", button("Yes", "primary"), std::nullopt, std::nullopt);
    QWidget* panel = prompts.panel();
    // Closes the widget directly, without going through dismiss().
    panel->close();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(prompts.panel(), panel);  // the owner is not told; the action stays
    prompts.runPrimary();
    EXPECT_EQ(ran, std::vector<std::string>{"primary"});
    settle();
}

TEST_F(DeadAirPanelTest, DismissWithNothingShowingDoesNothing) {
    prompts.dismiss();
    EXPECT_EQ(prompts.panel(), nullptr);
    prompts.runPrimary();
    EXPECT_TRUE(ran.empty());
}

}  // namespace
}  // namespace mirelo
