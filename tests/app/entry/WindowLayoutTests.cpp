/*
 * Fills the app with sample data, opens its windows at two font sizes and fails where a layout
 * check finds content that is cut off or out of reach. A test calls `launch()`, which builds the
 * controller, stores the data and only then makes the status bar; the test next brings a window
 * into some state and hands it to `expectWhole()`, which lets the layout settle, collects the
 * faults and keeps a picture. The font is changed for the whole application before any window
 * exists and put back after the last one has gone. The notice test instead damages two files
 * before the launch and measures the resulting text itself.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QScrollArea>
#include <QTabWidget>
#include <QTextLayout>

#include <filesystem>
#include <memory>

#include "app/controller/ControllerTestSupport.h"
#include "app/entry/StatusBarController.h"
#include "app/menubar/DeadAirPanel.h"
#include "app/menubar/library/LibraryView.h"
#include "app/menubar/library/MarkdownViewerView.h"
#include "app/menubar/popover/MenuBarView.h"
#include "app/overlay/OverlayPanel.h"
#include "app/settings/EnrolledVoiceCard.h"
#include "app/settings/MeetingRow.h"
#include "app/settings/SessionProfileGroup.h"
#include "app/settings/PendingVoiceCard.h"
#include "app/settings/SettingsView.h"
#include "app/settings/VoicesGrid.h"
#include "core/speakers/AttributionStore.h"
#include "core/speakers/SpeakerProfileStore.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/FixedEnvironment.h"
#include "platform/foundation/Json.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/qt/LayoutFaults.h"
#include "support/qt/ModalAnswer.h"
#include "support/qt/TestArtefacts.h"

namespace mirelo {
namespace {

using namespace mirelo::testing;
using mirelo::test::LayoutFaults;
using platform::foundation::Uuid;
namespace fs = std::filesystem;

// The application's font for one run of the walks: the desktop's, or a larger one.
class AppFont {
public:
    // Keeps the current font and sets a copy with its point size multiplied: 10 points at 1.6
    // become 16. The change reaches the whole application, so it has to be in place before widgets
    // are made and undone at the end, or later tests would run with the larger font.
    explicit AppFont(double scale) : saved_(QApplication::font()) {
        QFont font = saved_;
        font.setPointSizeF(saved_.pointSizeF() * scale);
        QApplication::setFont(font);
    }
    ~AppFont() { QApplication::setFont(saved_); }

private:
    QFont saved_;
};

// Every window of the app, filled as a user's would be (remembered and waiting voices, sessions,
// a device inbox and vault, an open command, a warning, recordings with notes), shown without a
// tray host at the font scale of the parameter; each is walked for content that cannot be seen
// or reached.
class WindowLayoutTest : public ::testing::TestWithParam<double> {
protected:
    // Only prepares the environment and the config. Nothing is written or started until
    // `launch()`, so a test can still put its own files in place.
    WindowLayoutTest() : font_(GetParam()) {
        env.set("HOME", (dir.path() / "home").string());
        env.set("MIRELO_FAKE_INPUTS", "none");
        config = testConfig(dir.path() / "notes", dir.path() / "context.json");
        config.rememberVoices = true;
        config.destinations.deviceInbox = (dir.path() / "phone inbox").string();
        config.destinations.vaultMirror = (dir.path() / "vault").string();
        config.openCommand = "editor \"{path}\"";
        config.overlay.enabled = true;
        config.archiveCodec = "bogus";
        fs::create_directories(dir.path() / "notes");
    }

    // Call it once per test, before `controller` or `bar` is used. With `withConfig` false the
    // config file is left as it lies on disk, which lets a test start the app on a damaged one.
    void launch(bool withConfig = true) {
        if (withConfig) writeConfig(dir.path() / "config.json", config);
        auto options = testOptions(dir.path(), log);
        options.environment = &env;
        controller = std::make_unique<AppController>(options);

        auto& voices = controller->speakerStore();
        // Two voices are enrolled and two are left waiting. The settings test counts the cards of
        // both kinds, so a voice added here changes the numbers expected there.
        voices.enroll("Ada Lovelace", {0.9f, 0.1f, 0.0f}, false, std::nullopt, std::string("Analytical Engines"));
        voices.enroll("Grace Hopper", {0.0f, 0.2f, 0.9f}, false, std::nullopt, std::string("Navy"));
        voices.suggest("", "Speaker 2", {0.5f, 0.5f, 0.1f}, "Weekly design review");
        voices.suggest("Katherine Johnson", "Speaker 3", {0.1f, 0.6f, 0.6f}, "Weekly design review", std::nullopt,
                       std::string("NASA"));
        controller->refreshVoiceSuggestions();
        // Two meetings, each with one speaker under an enrolled voice's name and one under a
        // generic label. The long names are there to strain the rows' width.
        for (int n = 0; n < 2; ++n) {
            MeetingAttribution meeting;
            meeting.recordingID = Uuid::random().string();
            meeting.meetingName = "Quarterly planning with the design and platform teams " + std::to_string(n);
            meeting.meetingDate = platform::foundation::Date::now();
            for (const char* label : {"Ada Lovelace", "Speaker 4"}) {
                MeetingSpeaker speaker;
                speaker.label = label;
                speaker.embedding = {0.3f, 0.3f, 0.3f};
                meeting.speakers.push_back(speaker);
            }
            controller->attributionStore().record(meeting);
        }

        // Routing is changed as a copy and set back whole. The two sessions added have a
        // destination, a hard stop and an end command filled in, so that their editors have
        // something in those fields when opened.
        RoutingConfig routing = controller->routing();
        for (int n = 1; n <= 2; ++n) {
            SessionProfile session;
            session.id = "session-" + std::to_string(n);
            session.name = "Quarterly planning " + std::to_string(n);
            session.destination = "work/planning";
            session.hardStop = "17:30";
            ExternalCommand end;
            end.executable = "/usr/bin/notify-send";
            end.arguments = {"Session over"};
            session.onComplete = end;
            routing.sessions.push_back(session);
        }
        controller->setRouting(routing);

        // The records lie an hour apart, from now for 0 back to three hours ago for 3, so number 0
        // is the newest. Number 1 is the failed one and carries an error text. Their identifiers
        // are kept for the tests that open these two.
        for (int n = 0; n < 4; ++n) {
            RecordingRecord row;
            row.id = Uuid::random();
            row.title = "Design review with the platform team " + std::to_string(n);
            row.recordedAt = platform::foundation::Date::now().adding(-3600.0 * n);
            row.status = n == 1 ? RecordingRecord::Status::failed : RecordingRecord::Status::completed;
            if (n == 1) row.errorText = "transcription failed: the speech model could not be loaded";
            const fs::path note = dir.path() / "notes" / ("design-review-" + std::to_string(n) + ".md");
            platform::foundation::FileIO::write(
                note, "---\ntitle: \"" + row.title + "\"\n---\n\n## Summary\n\nWe agreed to ship the new importer "
                      "next week, after the last review of its error texts.\n\n## Transcript\n\n**[00:00:04] Me:** "
                      "Shall we start with the importer?\n\n**[00:00:09] Others:** Yes, the error texts first.\n");
            row.documentPath = note.string();
            controller->history().upsert(row);
            if (n == 0) newest = row.id;
            if (n == 1) failed = row.id;
        }
        controller->refreshRecents();

        // Made last, so that its windows find the voices, sessions and recordings already there.
        StatusBarController::Options barOptions;
        barOptions.environment = &env;
        barOptions.trayAvailable = false;
        bar = std::make_unique<StatusBarController>(*controller, [] {}, barOptions);
    }

    // Handling one round of events can post new ones, for instance a layout request that leads to
    // a resize, so a single pass may stop halfway.
    static void settle() {
        for (int i = 0; i < 6; ++i) QApplication::processEvents();
    }

    // Gives "100%" and "160%" for the two runs, which keeps their messages and pictures apart.
    std::string scale() const { return std::to_string(static_cast<int>(GetParam() * 100)) + "%"; }

    // Reports faults with a non-fatal check, so the picture is kept for a failing window too and
    // the test goes on to its next state.
    void expectWhole(QWidget& window, const std::string& what) {
        settle();
        const auto faults = LayoutFaults::of(window);
        EXPECT_TRUE(faults.empty()) << what << " at " << scale() << ":\n" << LayoutFaults::text(faults);
        // As the user sees it, at the size it has.
        test::TestArtefacts::keep(window.grab().toImage(), "window-layout", QString::fromStdString(what + "-" + scale()));
    }

    // The font comes first so that it is destroyed last, after the windows that use it. As in any
    // class, members go in reverse order: `bar` before the `controller` it refers to, and that
    // before `env` and `dir`.
    AppFont font_;
    TempDir dir;
    platform::foundation::FixedEnvironment env;
    ScopedEnv noServer{"PULSE_SERVER", "unix:" + (dir.path() / "no-pulse").string()};
    LogLines log;
    AppConfig config;
    std::unique_ptr<AppController> controller;
    std::unique_ptr<StatusBarController> bar;
    Uuid newest;
    Uuid failed;
};

TEST_P(WindowLayoutTest, EverySettingsPaneShowsWhole) {
    launch();
    controller->onOpenSettings();
    QWidget* window = bar->settingsWindow();
    ASSERT_NE(window, nullptr);
    auto* tabs = window->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    // Goes by the tab count and names each picture after the tab's text, so a pane that is added
    // later is walked without a change here. The steps further down do use fixed positions, 1 and
    // 2, and depend on the order of the tabs.
    for (int tab = 0; tab < tabs->count(); ++tab) {
        tabs->setCurrentIndex(tab);
        expectWhole(*window, "settings-" + tabs->tabText(tab).toLower().toStdString());
    }

    // Every voice card (they are made as they come into view), and a waiting voice being named
    // with its field, Set and Cancel.
    tabs->setCurrentIndex(1);
    auto* grid = window->findChild<VoicesGrid*>();
    ASSERT_NE(grid, nullptr);
    // Scrolls the pane's scroll areas to the grid and lets events run, which is what brings the
    // cards into being. Looking for them before this could find none.
    const auto seeCards = [&] {
        for (auto* area : tabs->currentWidget()->findChildren<QScrollArea*>()) area->ensureWidgetVisible(grid, 0, 0);
        settle();
    };
    seeCards();
    const auto cards = window->findChildren<PendingVoiceCard*>();
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(window->findChildren<EnrolledVoiceCard*>().size(), 2u);
    expectWhole(*window, "settings-voices-cards");
    for (QAction* action : cards.front()->nameMenu()->actions())
        if (action->text() == "New name\u2026") action->trigger();
    cards.front()->newNameField()->setText("Speaker 2");
    // Naming puts more controls into the card, so the grid is brought into view again before the
    // walk.
    seeCards();
    expectWhole(*window, "settings-voices-naming");

    // The meetings to review, opened.
    const auto meetings = window->findChildren<MeetingRow*>();
    ASSERT_EQ(meetings.size(), 2u);
    for (MeetingRow* meeting : meetings) meeting->setExpanded(true);
    // Scrolls to the last meeting, since opening all of them makes the list longer and could leave
    // its end out of view.
    for (auto* area : tabs->currentWidget()->findChildren<QScrollArea*>()) area->ensureWidgetVisible(meetings.back());
    expectWhole(*window, "settings-voices-review");

    // The script and the local model server's rows.
    RoutingConfig routing = controller->routing();
    // Both changes go through the controller while the settings window is open, so the pane has to
    // follow them without being made again.
    routing.mode = RoutingConfig::Mode::script;
    controller->setRouting(routing);
    AppConfig changed = controller->config();
    changed.llmProvider = LLMProvider::ollama;
    controller->setConfig(changed);
    tabs->setCurrentIndex(2);
    // Every session opened.
    const auto sessions = window->findChildren<SessionProfileGroup*>();
    ASSERT_EQ(sessions.size(), 2u);
    for (SessionProfileGroup* session : sessions) session->setExpanded(true);
    expectWhole(*window, "settings-sorting-script");
}

TEST_P(WindowLayoutTest, ThePopoverTheRecordingsWindowAndThePromptShowWhole) {
    launch();
    QWidget* popover = bar->popover();
    ASSERT_NE(popover, nullptr);
    controller->handleCallStarted("Zoom");  // a banner
    controller->beginProcessingJob(Uuid::random(), "Weekly sync with the whole platform team");
    expectWhole(*popover, "popover");
    for (auto* button : popover->findChildren<QAbstractButton*>())
        if (button->text().contains("New note")) button->click();
    expectWhole(*popover, "popover-note");

    controller->onOpenRecordings(newest);
    QWidget* recordings = bar->recordingsWindow();
    ASSERT_NE(recordings, nullptr);
    ASSERT_NE(recordings->findChild<MarkdownViewerView*>(), nullptr);
    expectWhole(*recordings, "recordings");
    // Opens the failed record in the window that is already there, which is why the same pointer
    // is walked again.
    controller->onOpenRecordings(failed);
    expectWhole(*recordings, "recordings-failed");
    recordings->resize(420, 300);  // made small by the user: it scrolls both ways
    expectWhole(*recordings, "recordings-small");

    // The prompt is made directly, without waiting for a silent recording. Its buttons do nothing,
    // as only its layout matters here.
    DeadAirPanel prompt;
    prompt.show("Mirelo is still recording",
                "Nothing has been heard for fifteen minutes. Mirelo goes on recording until you stop it, so "
                "nothing is lost if the meeting simply went quiet.",
                DeadAirPanel::Button{"Keep recording", [] {}}, DeadAirPanel::Button{"Stop and save", [] {}}, std::nullopt);
    ASSERT_NE(prompt.panel(), nullptr);
    expectWhole(*prompt.panel(), "prompt");

    // The overlay, its facts and question shown, folded and opened.
    OverlayPanel overlay(std::chrono::milliseconds(10), std::chrono::milliseconds(1));
    overlay.show();
    // Makes a card of the given kind. The answer is left out for facts and the conclusion and is
    // given for the question, so that both forms appear in the overlay.
    const auto card = [](OverlayCard::Kind kind, std::string headline, std::optional<std::string> answer = {}) {
        return OverlayCard(Uuid::random(), kind, std::move(headline), std::move(answer), OverlaySource::thisCall(30), 30);
    };
    overlay.model().setDigest(OverlayDigest(
        "So we ship the importer next week, after the last review of its error texts.",
        card(OverlayCard::Kind::conclusion, "The importer ships next week"),
        {card(OverlayCard::Kind::fact, "The budget for the spring campaign is four million dollars"),
         card(OverlayCard::Kind::fact, "Ada reviews the error texts on Thursday")},
        card(OverlayCard::Kind::question, "When does the importer ship?", "Next week, after the review"), {},
        std::nullopt));
    ASSERT_NE(overlay.panel(), nullptr);
    expectWhole(*overlay.panel(), "overlay");
    overlay.model().setExpanded(true);
    // The opened overlay may need time to reach its final size, so it is checked repeatedly for up
    // to two seconds until no fault is left. If some remain, the message lists those found at the
    // end.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        settle();
        return LayoutFaults::of(*overlay.panel()).empty();
    }, 2000)) << LayoutFaults::text(LayoutFaults::of(*overlay.panel()));
    expectWhole(*overlay.panel(), "overlay-open");
}

// The rename alert's field holds a long title whole, at every font.
TEST_P(WindowLayoutTest, TheRenameAlertShowsWhole) {
    launch();
    bool seen = false;
    // The answer is arranged before the call because `promptRename` does not return while its
    // dialog is open. The handler runs inside that call, walks the dialog and then rejects it,
    // which lets the call come back.
    testing::answerNextModal([&](QWidget* modal) {
        seen = true;
        expectWhole(*modal, "rename");
        if (auto* box = qobject_cast<QMessageBox*>(modal)) box->reject();
    });
    controller->promptRename(newest);
    // The check of the layout sits in the handler, so without this a dialog that never appeared
    // would pass unnoticed.
    EXPECT_TRUE(seen);
}

// The lines `text` takes at `width` in `font`, wrapped as a notice wraps (at word boundaries, or
// inside a word too long for a line).
int linesOf(const QString& text, const QFont& font, int width) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width must be set before the next line is created: it decides how much text this
        // line takes, and the next one starts where it ends. An invalid line marks the end of the
        // text.
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return lines;
}

// A settings file and a recordings list that both could not be read give one long notice: the
// popover shows all of it, both kept copies' names and what became of the list included.
TEST_P(WindowLayoutTest, ANoticeIsReadInFullHoweverLongItIs) {
    auto json = platform::foundation::JsonText::parse(
        [&] {
            writeConfig(dir.path() / "config.json", config);
            return platform::foundation::FileIO::read(dir.path() / "config.json");
        }());
    // The file stays well-formed JSON, but a field that holds a number now holds a word, so it
    // parses and still cannot be read as a config. The history file below fails earlier: its list
    // is opened and never closed.
    json["recentsLimit"] = "lots";
    platform::foundation::FileIO::write(dir.path() / "config.json", platform::foundation::JsonText::write(json));
    fs::create_directories(dir.path() / "support");
    platform::foundation::FileIO::write(dir.path() / "support" / "history.json", "[{\"id\": ");
    // Launches without writing the config, which would replace the damaged file.
    launch(false);
    ASSERT_TRUE(controller->lastError());
    const QString notice = QString::fromStdString(*controller->lastError());
    // Checks that the text holds both kept copies' names and the fate of the list before looking
    // at the popover: a shorter notice would make the measurement below prove nothing.
    for (const char* part : {"config.json.corrupt-", "history.json.corrupt-", "so it starts empty."})
        ASSERT_TRUE(notice.contains(QString::fromUtf8(part))) << notice.toStdString();

    QWidget* popover = bar->popover();
    expectWhole(*popover, "popover-notice");
    auto* shown = popover->findChild<QWidget*>("errorText");
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(shown->isVisible());
    // Counts the lines with the widget's own font and width, apart from the widget's own layout.
    // Five lines at a spacing of 17 pixels, for example, would call for a height of at least 85.
    const int lines = linesOf(notice, shown->font(), shown->width());
    EXPECT_GT(lines, 3);  // the case at hand: longer than the popover once allowed
    EXPECT_GE(shown->height(), lines * shown->fontMetrics().lineSpacing())
        << "the notice takes " << lines << " lines at " << shown->width() << " px";
}

// Runs the four tests above once per scale. The name function knows only two names, so a third
// value would need one of its own: test names within a suite must be unique.
INSTANTIATE_TEST_SUITE_P(Fonts, WindowLayoutTest, ::testing::Values(1.0, 1.6),
                         [](const auto& info) { return info.param == 1.0 ? "DesktopFont" : "LargerFont"; });

}  // namespace
}  // namespace mirelo
