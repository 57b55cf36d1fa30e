/*
 * Drives the status bar controller through its tray-less path and checks the windows it opens, the
 * icon it shows and the popover's layout. The fixture builds an app controller on a temporary
 * directory, and the status bar is made on first request, so a test can change settings or
 * environment before it exists. Most steps go in through the app controller, by its callbacks or
 * its state, and are read back from the status bar's windows. Timer-driven behaviour is given
 * short intervals and then waited out by running the event loop.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <filesystem>
#include <memory>

#include "app/controller/ControllerTestSupport.h"
#include "app/entry/StatusBarController.h"
#include "app/menubar/library/LibraryView.h"
#include "app/menubar/popover/MenuBarView.h"
#include "app/settings/SettingsView.h"
#include "app/support/Notifier.h"
#include "core/config/MenuBarIconStyle.h"
#include "platform/foundation/FixedEnvironment.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/qt/NotificationTestBench.h"

namespace mirelo {
namespace {

using namespace mirelo::testing;
using platform::foundation::Uuid;

// A status bar without a tray host (the offscreen platform has none) on a controller of the
// test's own; MIRELO_SHOW and MIRELO_SELECT come from the test's environment.
class StatusBarFixture : public ::testing::Test {
protected:
    // The environment and the config file come first because the controller is constructed at the
    // end of this body from options that point at both. A variable set afterwards is still seen by
    // code that reads `env` later, since the options hold its address and not a copy.
    StatusBarFixture() {
        env.set("HOME", (dir.path() / "home").string());
        env.set("MIRELO_FAKE_INPUTS", "none");
        writeConfig(dir.path() / "config.json", testConfig(dir.path() / "notes", dir.path() / "context.json"));
        auto options = testOptions(dir.path(), log);
        options.environment = &env;
        controller = std::make_unique<AppController>(options);
    }

    // Builds the bar on the first call and returns the same one after that. Once a test has reset
    // `bar`, the next call makes a new one on the same controller, which is how one test can go
    // through several start-ups.
    StatusBarController& statusBar() {
        if (!bar) {
            StatusBarController::Options options;
            options.environment = &env;
            options.trayAvailable = false;
            // Both times are short so that the tests can wait them out: a 60 ms spin leaves room
            // for about six icon ticks, and a 150 ms spin is five times the delay before a
            // requested window opens.
            options.screenshotDelay = std::chrono::milliseconds(30);
            options.iconInterval = std::chrono::milliseconds(10);
            bar = std::make_unique<StatusBarController>(*controller, [this] { ++quitRequests; }, options);
        }
        return *bar;
    }

    // The order of these members matters. `dir` comes before `noServer`, whose value is built from
    // its path, and `bar` comes after `controller`, so it is destroyed first and does not outlive
    // the controller it was given by reference.
    TempDir dir;
    platform::foundation::FixedEnvironment env;
    ScopedEnv noServer{"PULSE_SERVER", "unix:" + (dir.path() / "no-pulse").string()};
    LogLines log;
    std::unique_ptr<AppController> controller;
    std::unique_ptr<StatusBarController> bar;
    int quitRequests = 0;
};

TEST_F(StatusBarFixture, WithoutATrayHostThePopoverIsAWindowThatShowsAndHidesOnClose) {
    auto& bar = statusBar();
    EXPECT_EQ(bar.statusItem(), nullptr);
    QWidget* window = bar.popover();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Mirelo");
    EXPECT_NE(window->findChild<MenuBarView*>(), nullptr);
    window->close();
    EXPECT_FALSE(window->isVisible());
    bar.togglePopover();  // the tray's click stands for "show"
    EXPECT_TRUE(window->isVisible());
    window->close();
    // The callback is checked before it is called, so a status bar that did not install it ends
    // the test here with a plain failure.
    ASSERT_TRUE(controller->onOpenSettings);
    controller->onOpenSettings();  // any view opening a window leaves that window alone
    EXPECT_FALSE(window->isVisible());
    // Closing the popover twice must not have reached the quit callback: without a tray, its
    // window closing only hides it.
    EXPECT_EQ(quitRequests, 0);
}

// Images are compared by `cacheKey()`, which identifies the image data and not its look: two
// pictures painted separately have different keys even when their pixels agree. Equal keys
// therefore show that the bar holds the controller's own image.
TEST_F(StatusBarFixture, TheImageIsReplacedOnlyByAnotherImageObject) {
    auto& bar = statusBar();
    EXPECT_EQ(bar.statusImage().cacheKey(), controller->menuBarImage().cacheKey());
    // Taken as a baseline, since building the bar may already have counted its first image. What
    // follows is measured against it.
    const int changes = bar.statusImageChanges();
    for (int i = 0; i < 5; ++i) bar.refreshIcon();
    spin(std::chrono::milliseconds(60));  // the timer's ticks too
    EXPECT_EQ(bar.statusImageChanges(), changes);

    AppConfig config = controller->config();
    // Picks a style that differs from the current one whatever the default is; setting the same
    // style again would give no change to wait for.
    config.menuBarIcon = config.menuBarIcon == MenuBarIconStyle::mark ? MenuBarIconStyle::waveform : MenuBarIconStyle::mark;
    controller->setConfig(config);
    // Waits for exactly one change more. The second spin below then gives the timer further ticks,
    // so an icon that was replaced again on each tick would push the count past `changes + 1`.
    ASSERT_TRUE(waitFor([&] { return bar.statusImageChanges() == changes + 1; }, std::chrono::milliseconds(2000)));
    EXPECT_EQ(bar.statusImage().cacheKey(), controller->menuBarImage().cacheKey());
    spin(std::chrono::milliseconds(60));
    EXPECT_EQ(bar.statusImageChanges(), changes + 1);
}

TEST_F(StatusBarFixture, WindowsAreMadeOnceAndShownAgain) {
    auto& bar = statusBar();
    const Uuid id = Uuid::random();
    controller->onOpenRecordings(id);
    QWidget* recordings = bar.recordingsWindow();
    ASSERT_NE(recordings, nullptr);
    // The size expected next takes the smaller value for width and height separately: a free area
    // of 800 by 700 would give 800 by 640.
    EXPECT_EQ(recordings->windowTitle(), "Recordings");
    // Its content size, within the screen's free area (the offscreen screen is narrower).
    EXPECT_EQ(recordings->size(), QSize(940, 640).boundedTo(QGuiApplication::primaryScreen()->availableGeometry().size()));
    EXPECT_NE(recordings->findChild<LibraryView*>(), nullptr);
    EXPECT_EQ(controller->selectedRecordID(), id);
    // The window is moved away from where it was first placed, and the position is read back
    // instead of computed. Showing it again must then keep that place, which a window made anew or
    // placed again would lose.
    recordings->move(recordings->pos() + QPoint(37, 21));
    const QPoint moved = recordings->pos();
    recordings->close();
    controller->onOpenRecordings(std::nullopt);  // no record: the selection is cleared
    EXPECT_EQ(bar.recordingsWindow(), recordings);
    EXPECT_TRUE(recordings->isVisible());
    EXPECT_EQ(recordings->pos(), moved);
    EXPECT_EQ(controller->selectedRecordID(), std::nullopt);

    controller->onOpenSettings();
    QWidget* settings = bar.settingsWindow();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->windowTitle(), "Mirelo Settings");
    EXPECT_NE(settings->findChild<SettingsView*>(), nullptr);
    EXPECT_EQ(settings->minimumSize(), settings->maximumSize());  // not resizable
    settings->close();
    controller->onOpenSettings();
    EXPECT_EQ(bar.settingsWindow(), settings);
    EXPECT_TRUE(settings->isVisible());
    EXPECT_EQ(QApplication::topLevelWidgets().count(settings), 1);
}

// The rows of a stack that show, top to bottom.
std::vector<QWidget*> popoverRowsShown(QWidget& stack) {
    // Gives an empty list when the widget has no layout, and passes over spacers, whose `widget()`
    // is null. `isVisibleTo` asks whether a row would show if the stack did, so the answer does
    // not depend on the stack's own window being open.
    std::vector<QWidget*> rows;
    QLayout* layout = stack.layout();
    for (int i = 0; layout && i < layout->count(); ++i)
        if (QWidget* child = layout->itemAt(i)->widget(); child && child->isVisibleTo(&stack)) rows.push_back(child);
    return rows;
}

// No two of the rows share a pixel, and each is as high as its content needs at its width.
void expectPopoverRowsApart(const std::vector<QWidget*>& rows, const std::string& where) {
    // Compares each pair once: three rows give 0-1, 0-2 and 1-2. Geometry is relative to the
    // parent, so the rows must be siblings, which is why the rows inside a section are passed in a
    // call of their own. Rows that only touch are apart: one at y 0 with height 20 covers 0 to 19,
    // and the next may start at 20.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const QRect rect = rows[i]->geometry();
        const std::string name = where + "/" + rows[i]->objectName().toStdString();
        // Wrapped text needs more height the narrower it gets, so such a row is asked what it
        // needs at the width it really has. Other rows are held to their minimum size hint.
        const int needed = rows[i]->hasHeightForWidth() ? rows[i]->heightForWidth(rect.width())
                                                        : rows[i]->minimumSizeHint().height();
        EXPECT_GE(rect.height(), needed) << name;
        for (std::size_t k = i + 1; k < rows.size(); ++k)
            EXPECT_FALSE(rect.intersects(rows[k]->geometry()))
                << name << " " << rect.y() << "+" << rect.height() << " overlaps "
                << rows[k]->objectName().toStdString() << " " << rows[k]->y() << "+" << rows[k]->height();
    }
}

// Notices, banners, jobs, recents and an error stacked up: the popover grows with them up to
// the screen's height and scrolls beyond it; no row ever overlaps another or is cut short.
TEST_F(StatusBarFixture, ThePopoverGrowsOrScrollsAndItsRowsNeverOverlap) {
    AppConfig config = controller->config();
    config.promptedLaunchAtLogin = false;  // the login banner
    config.rememberVoices = true;          // the speaker-separation notice (no models here)
    config.autoRecordOnMicActivation = true;
    config.consentMode = ConsentMode::twoParty;
    controller->setConfig(config);
    auto& bar = statusBar();
    QWidget* window = bar.popover();
    auto* view = window->findChild<MenuBarView*>();
    ASSERT_NE(view, nullptr);
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const int screenHeight = screen->availableGeometry().height();

    // Brings the view up to date, checks the rows at this stage and returns the window's height,
    // so that the stages can be compared with one another.
    const auto check = [&](const char* stage) {
        view->flush();
        for (int i = 0; i < 5; ++i) QApplication::processEvents();  // the layout, then the window's fit
        const auto rows = popoverRowsShown(*view);
        expectPopoverRowsApart(rows, stage);
        // And the rows inside the sections that hold rows (jobs, recents).
        for (QWidget* section : rows)
            if (section->objectName() == "processing" || section->objectName() == "recents")
                expectPopoverRowsApart(popoverRowsShown(*section),
                                       std::string(stage) + ": " + section->objectName().toStdString());
        // The whole of the content is laid out (in view, or a scroll away) and the window fits
        // on the screen.
        EXPECT_GE(view->height(), view->sizeHint().height()) << stage;
        EXPECT_LE(window->height(), screenHeight) << stage;
        return window->height();
    };

    const int bare = check("at launch");
    controller->handleCallStarted("Zoom");
    for (int i = 0; i < 3; ++i) controller->beginProcessingJob(Uuid::random(), "Weekly sync " + std::to_string(i));
    controller->openLiveTranscript();  // no live note: the error line
    const int stacked = check("with banners, jobs and an error");
    EXPECT_GT(stacked, bare);  // it grew

    for (int i = 0; i < 5; ++i) {
        RecordingRecord row;
        row.id = Uuid::random();
        row.title = "Design review " + std::to_string(i);
        row.recordedAt = platform::foundation::Date::now();
        row.status = RecordingRecord::Status::completed;
        controller->history().upsert(row);
    }
    controller->refreshRecents();
    // Goes on from the three jobs above, numbers 3 to 11, which makes twelve in all.
    for (int i = 3; i < 12; ++i) controller->beginProcessingJob(Uuid::random(), "Weekly sync " + std::to_string(i));
    check("taller than the screen");
    // Confirms the premise: if the content fitted the screen, the scroll bar expected below would
    // have no reason to show.
    EXPECT_GT(view->sizeHint().height(), screenHeight);  // the case this stage is for
    auto* scroller = window->findChild<QScrollArea*>();
    ASSERT_NE(scroller, nullptr);
    EXPECT_TRUE(scroller->verticalScrollBar()->isVisible());
    EXPECT_GE(scroller->viewport()->width(), view->width());  // nothing cut at the side

    // Taken away again, the popover shrinks back to its content.
    controller->dismissPendingCall();
    // The config is read afresh, changed and set back as a whole. The twelve jobs are not ended
    // here; the height comes down through the banners, the notice and the recents, whose limit
    // drops to one.
    config = controller->config();
    config.promptedLaunchAtLogin = true;
    config.rememberVoices = false;
    config.recentsLimit = 1;
    controller->setConfig(config);
    const int after = check("after the banners went");
    EXPECT_LT(after, screenHeight);
    EXPECT_EQ(after, view->sizeHint().height());
    EXPECT_FALSE(scroller->verticalScrollBar()->isVisible());
}

TEST_F(StatusBarFixture, TheControllerCallbacksDoNothingOnceTheStatusBarHasGone) {
    statusBar();
    // Destroys the bar while the controller still holds the callbacks it was given. There is
    // nothing to expect afterwards except that both calls return: a callback that still reached
    // for the bar would touch freed memory.
    bar.reset();
    controller->onOpenRecordings(std::nullopt);
    controller->onOpenSettings();
}

// One start-up: the variables to set, which of the two windows must exist after the delay, and
// whether the requested record must end up selected. `selected` is only compared when the
// recordings window is expected.
struct ShowCase {
    std::map<std::string, std::string> env;
    bool recordings;
    bool settings;
    bool selected;
};

TEST_F(StatusBarFixture, MireloShowOpensAWindowAfterTheDelay) {
    const std::string id = Uuid::random().string();
    // The names are matched without regard to case, "Library" opens the same window as
    // "recordings", and an identifier that does not parse still opens the window but leaves
    // nothing selected.
    const std::vector<ShowCase> cases{
        {{{"MIRELO_SHOW", "SeTTings"}}, false, true, false},
        {{{"MIRELO_SHOW", "recordings"}, {"MIRELO_SELECT", id}}, true, false, true},
        {{{"MIRELO_SHOW", "Library"}, {"MIRELO_SELECT", "not-a-uuid"}}, true, false, false},
        {{{"MIRELO_SHOW", ""}}, false, false, false},
        {{{"MIRELO_SHOW", "popover"}}, false, false, false},
    };
    for (const auto& c : cases) {
        // The old bar has to go first, as `statusBar()` would otherwise return it and the
        // variables set next would not meet a new start-up.
        bar.reset();
        for (const auto& [name, value] : c.env) env.set(name, value);
        // Starts from some other selection, so that an empty one after the delay shows that it was
        // cleared and not merely never set.
        controller->setSelectedRecordID(Uuid::random());
        auto& shown = statusBar();
        EXPECT_EQ(shown.recordingsWindow(), nullptr);  // not before the delay
        spin(std::chrono::milliseconds(150));
        const std::string what = c.env.at("MIRELO_SHOW");
        EXPECT_EQ(shown.recordingsWindow() != nullptr, c.recordings) << what;
        EXPECT_EQ(shown.settingsWindow() != nullptr, c.settings) << what;
        if (c.recordings) {
            EXPECT_EQ(controller->selectedRecordID().has_value(), c.selected) << what;
        }
        if (c.selected) {
            EXPECT_EQ(controller->selectedRecordID()->string(), id);
        }
        // The cases share one environment. Each sets MIRELO_SHOW itself, but not each sets
        // MIRELO_SELECT, so that one must not carry over into the next.
        env.unset("MIRELO_SELECT");
    }
}

}  // namespace
}  // namespace mirelo

namespace mirelo {
namespace {

TEST_F(StatusBarFixture, ANotificationClickShowsThePopover) {
    NotificationTestBench bench;
    bench.startServer();
    Notifier notifier(bench.center());
    notifier.configure();
    StatusBarController::Options options;
    options.environment = &env;
    options.trayAvailable = false;
    options.notifier = &notifier;
    // Made here and not through `statusBar()`, which passes no notifier. It is declared after the
    // notifier it points to and so is destroyed before it.
    StatusBarController shown(*controller, [] {}, options);
    // The popover is closed first, so that its being visible at the end can only come from the
    // click.
    shown.popover()->close();

    notifier.alertDeadMic("USB Mic", std::nullopt);
    ASSERT_TRUE(bench.delivered(1));
    // "default" is the action key that desktop notifications use for a click on the notification
    // itself, as opposed to one of its buttons.
    bench.server().act(1, "default");
    bench.settle();
    EXPECT_TRUE(shown.popover()->isVisible());
}

}  // namespace
}  // namespace mirelo
