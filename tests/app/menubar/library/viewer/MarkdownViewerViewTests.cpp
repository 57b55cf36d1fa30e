/*
 * Writes Markdown notes to a temporary directory, opens them in a MarkdownViewerView and checks
 * what its widgets show and do. The fixture's helpers create a file, show a view on it and read it
 * back through object names and block rows. Outside services are replaced: the sound server
 * address leads nowhere, a private bus carries a fake file manager, and a recorder takes the place
 * of the program that opens links. The reload tests rewrite the same file under a view that is
 * already open.
 */
#include "app/menubar/library/MarkdownViewerView.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <fstream>

#include "app/menubar/library/MarkdownBlockRow.h"
#include "app/menubar/library/NoteAudioScrubber.h"
#include "engine/stages/TranscriptNote.h"
#include "platform/foundation/FixedEnvironment.h"
#include "support/ArgumentRecorder.h"
#include "support/AudioTools.h"
#include "support/PrivateBus.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/qt/FakeFileManager.h"
#include "support/qt/ModalAnswer.h"
#include "support/qt/TestArtefacts.h"

namespace mirelo {
namespace {

namespace fs = std::filesystem;
using platform::foundation::Url;
using namespace std::chrono_literals;

// The part between the --- lines fills the header card. The rest gives six blocks: heading, two
// bullets, heading, two turns. Tests address them by position, so index 4 is the turn at 0:05 and
// index 5 the one at 1:02; adding a line here shifts them.
const char* const filedNote =
    "---\n"
    "title: \"Quarterly planning\"\n"
    "description: \"Budget and hiring for the next quarter\"\n"
    "active_app: \"zoom.us\"\n"
    "recorded_at: 2025-01-31T14:05:00Z\n"
    "duration_seconds: 125\n"
    "audio_file: \"planning.m4a\"\n"
    "---\n"
    "# Summary\n"
    "- Hire **two** engineers\n"
    "- Keep the *travel* budget\n"
    "## Transcript\n"
    "**Ana:** [0:05] Let us start with the budget.\n"
    "**Ben:** [1:02] Fine by me, see [the sheet](https://example.com/sheet).\n";

class NoteViewer : public ::testing::Test {
protected:
    NoteViewer() {
        // No sound server: the audio opens (duration, seeking) but never plays.
        noServer_ = std::make_unique<testing::ScopedEnv>("PULSE_SERVER", "unix:" + (dir_ / "no-server").string());
    }

    // Replaces a file that already exists, which the reload tests rely on. The stream is a
    // temporary and closes at the end of its statement, so the text is written out before the path
    // is returned.
    fs::path write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name) << text;
        return dir_ / name;
    }

    void tone(const std::string& name, double seconds = 2.0) {
        testing::AudioTools::synth(dir_ / name, 44100, 1, seconds, "sine 440 vol 0.3");
    }

    std::unique_ptr<MarkdownViewerView> shown(const fs::path& note, bool autoRefresh = false,
                                              std::chrono::milliseconds interval = 3000ms) {
        auto view = std::make_unique<MarkdownViewerView>(Url::fileURL(note), autoRefresh, nullptr, interval);
        view->resize(760, 900);
        view->show();
        // Lets the events queued by show() run before a test looks at the widgets.
        QTest::qWait(0);
        QCoreApplication::processEvents();
        return view;
    }

    static QString text(QWidget& root, const char* name) {
        QWidget* item = root.findChild<QWidget*>(name);
        if (!item) return "<none>";
        QString all;
        for (QLabel* label : item->findChildren<QLabel*>()) all += label->text();
        if (auto* label = qobject_cast<QLabel*>(item)) all += label->text();
        return all;
    }

    // Rows come in the order of the widget tree, which the tests take as the order of the blocks
    // in the note.
    std::vector<MarkdownBlockRow*> rows(MarkdownViewerView& view) {
        const auto found = view.scrollArea()->widget()->findChildren<MarkdownBlockRow*>();
        return {found.begin(), found.end()};
    }

    testing::TempDir dir_;
    std::unique_ptr<testing::ScopedEnv> noServer_;
};

TEST_F(NoteViewer, ShowsTheHeaderCardAudioAndBlocksOfAFiledNote) {
    // The date is written for the user's zone and language, so both are fixed before the view is
    // built; the expected "Jan 31, 2025" depends on them.
    const testing::ScopedEnv zone("TZ", "UTC");
    const testing::ScopedEnv locale("LC_ALL", "en_US.UTF-8");
    // The tone is made as WAV and then encoded, because the note names an .m4a file. It has to lie
    // beside the note before the view opens, as the front matter gives only a bare file name.
    tone("planning.m4a.wav");
    testing::AudioTools::run("ffmpeg -v error -i " + testing::AudioTools::quoted(dir_ / "planning.m4a.wav") +
                             " -c:a aac " + testing::AudioTools::quoted(dir_ / "planning.m4a"));
    auto view = shown(write("planning.md", filedNote));

    EXPECT_EQ(view->windowTitle(), "Quarterly planning");
    EXPECT_EQ(text(*view, "title"), "Quarterly planning");
    EXPECT_EQ(text(*view, "description"), "Budget and hiring for the next quarter");
    EXPECT_EQ(text(*view, "app"), "zoom.us");
    EXPECT_EQ(text(*view, "recorded"), MarkdownViewerView::prettyDate("2025-01-31T14:05:00Z"));
    EXPECT_TRUE(text(*view, "recorded").contains("Jan 31, 2025"));
    // 125 = 2 * 60 + 5.
    EXPECT_EQ(text(*view, "duration"), "2m 5s");
    EXPECT_EQ(text(*view, "loadError"), "<none>");
    EXPECT_EQ(view->minimumSize(), QSize(520, 420));
    EXPECT_EQ(view->revealAction()->text(), "Show in Folder");

    ASSERT_NE(view->scrubber(), nullptr);
    EXPECT_EQ(view->scrubber()->url().path(), dir_ / "planning.m4a");
    // The duration may not be known at once, so it is polled. The limit is a little under 2 s
    // because encoding can change the length slightly.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->scrubber()->audio().duration() > 1.9; }, 3000));

    const auto blocks = rows(*view);
    ASSERT_EQ(blocks.size(), 6u);
    EXPECT_EQ(blocks[0]->block().kind, MarkdownBlock::Kind::h1);
    EXPECT_EQ(blocks[0]->textLabel()->text(), "Summary");
    MarkdownBlockRow* turn = blocks[4];
    ASSERT_NE(turn->timeButton(), nullptr);
    EXPECT_EQ(turn->timeButton()->text(), "0:05");
    EXPECT_EQ(turn->timeButton()->toolTip(), "Play from here");
    EXPECT_TRUE(turn->timeButton()->isEnabled());
    EXPECT_EQ(blocks[5]->timeButton()->text(), "1:02");

    // Playing from a turn hands its start to the scrubber, which seeks there and clears the
    // request; with no sound server it does not play, and the same turn works again.
    TranscriptAudio& audio = view->scrubber()->audio();
    turn->timeButton()->click();
    EXPECT_FALSE(view->seekTo());
    EXPECT_DOUBLE_EQ(audio.time(), audio.duration());  // 0:05 lies past the 2 s of audio
    EXPECT_FALSE(audio.playing());
    // Moves away from the end first; otherwise the second click would leave the time where it was
    // and prove nothing.
    audio.seek(0.5);
    turn->timeButton()->click();
    EXPECT_FALSE(view->seekTo());
    EXPECT_DOUBLE_EQ(audio.time(), audio.duration());

    EXPECT_FALSE(test::TestArtefacts::keep(*view, "library-viewer", "filed-note").isEmpty());
}

TEST_F(NoteViewer, TitlesAndLabelsFollowTheFrontMatter) {
    struct Case {
        const char* name;
        std::string text;
        QString title;
        QString description, app, duration;
    };
    // Without a title key the file name is the title, but a key with an empty value gives an empty
    // title. An empty description hides its label, while an empty app name keeps an empty one. A
    // duration of 12.5 is not taken as a number of seconds and shows nothing, while +45 is read as
    // 45.
    const Case cases[] = {
        {"no-front-matter.md", "# Heading\nbody\n", "no-front-matter", "<none>", "<none>", "<none>"},
        {"empty-title.md", "---\ntitle:\ndescription: \"\"\nactive_app: \"\"\nduration_seconds: 12.5\n---\n", "",
         "<none>", "", "<none>"},
        {"signed.md", "---\nduration_seconds: +45\nrecorded_at: soon\n---\n", "signed", "<none>", "<none>", "45s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = shown(write(c.name, c.text));
        EXPECT_EQ(view->windowTitle(), c.title);
        EXPECT_EQ(text(*view, "title"), c.title);
        EXPECT_EQ(text(*view, "description"), c.description);
        EXPECT_EQ(text(*view, "app"), c.app);
        EXPECT_EQ(text(*view, "duration"), c.duration);
        EXPECT_EQ(view->scrubber(), nullptr);
    }
    // A date that cannot be read is shown as it was written.
    auto view = shown(write("signed2.md", "---\nrecorded_at: soon\n---\n"));
    EXPECT_EQ(text(*view, "recorded"), "soon");
}

// Titles and app names as the transcript note writes them come back as they were typed:
// quotes, backslashes and colons included; a line feed was stored as a space.
TEST_F(NoteViewer, QuotedValuesReadBackAsTheNoteWriterQuotedThem) {
    struct Case {
        std::string typed;
        QString shown;
    };
    const Case cases[] = {
        {"Why we paused \"hiring\"", "Why we paused \"hiring\""},
        {"\"Quoted\" from end to \"end\"", "\"Quoted\" from end to \"end\""},
        {"C:\\Users\\ana\\notes\\", "C:\\Users\\ana\\notes\\"},
        {"Re: budget: Q3 \\\"draft\\\"", "Re: budget: Q3 \\\"draft\\\""},
        {"two\nlines", "two lines"},
        {"plain", "plain"},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Recording recording;
        recording.title = c.typed;
        // The same text serves as title and app name, so both fields go through quoting and back.
        recording.activeApp = ActiveAppContext{c.typed, std::nullopt, platform::foundation::Date::now()};
        recording.startedAt = platform::foundation::Date::now();
        // The note comes from the real writer, so this fails if the writer's quoting and the
        // viewer's reading drift apart.
        const std::string note = TranscriptNote::text(recording, "**Ana:** [0:05] Hello", {});
        auto view = shown(write("quoted-" + std::to_string(++number) + ".md", note));
        EXPECT_EQ(text(*view, "title"), c.shown);
        EXPECT_EQ(view->windowTitle(), c.shown);
        EXPECT_EQ(text(*view, "app"), c.shown);
        // Checks the parsed value as well as the labels, which tells a reading error from a
        // display error.
        EXPECT_EQ(MarkdownViewerView::split(note).fm.at("title"), c.shown.toStdString());
    }
}

TEST_F(NoteViewer, WithoutAudioTheTimeButtonsAreDisabled) {
    // A stamp without a speaker still makes a turn with a time button, while a speaker without a
    // stamp makes a paragraph that has none.
    auto view = shown(write("quiet.md", "**Ana:** [0:05] Hello\n[1:00:00] later\n**Ana:** words only\n"));
    EXPECT_EQ(view->scrubber(), nullptr);
    const auto blocks = rows(*view);
    ASSERT_EQ(blocks.size(), 3u);
    // The button stays visible, with its usual tool tip, but cannot be clicked since there is
    // nothing to play.
    EXPECT_FALSE(blocks[0]->timeButton()->isEnabled());
    EXPECT_EQ(blocks[0]->timeButton()->toolTip(), "Play from here");
    EXPECT_EQ(blocks[1]->timeButton()->text(), "1:00:00");
    EXPECT_EQ(blocks[2]->timeButton(), nullptr);
    EXPECT_EQ(blocks[2]->block().kind, MarkdownBlock::Kind::paragraph);
}

TEST_F(NoteViewer, ADeletedNoteKeepsItsContentAndShowsTheError) {
    const fs::path note = write("gone.md", "---\ntitle: Kept\n---\n# Still here\n");
    auto view = shown(note);
    // Makes sure the content was there before the file goes; otherwise finding it unchanged later
    // would mean little.
    ASSERT_EQ(rows(*view).size(), 1u);
    fs::remove(note);
    view->load();
    EXPECT_EQ(text(*view, "loadError"),
              "Could not open gone.md: The file \u201cgone.md\u201d couldn\u2019t be opened because there is no such file.");
    EXPECT_EQ(view->windowTitle(), "Kept");
    ASSERT_EQ(rows(*view).size(), 1u);
    EXPECT_EQ(rows(*view)[0]->textLabel()->text(), "Still here");

    // The bytes 0xff and 0xfe never occur in UTF-8, so the file can be opened but its text cannot
    // be decoded, which gives a different error.
    std::ofstream(note, std::ios::binary) << "\xff\xfe bad";
    view->load();
    EXPECT_TRUE(text(*view, "loadError").contains("text encoding")) << text(*view, "loadError").toStdString();
    // One good load removes the error. The new text has no front matter, so the title falls back
    // to the file name.
    write("gone.md", "# Back\n");
    view->load();
    EXPECT_EQ(text(*view, "loadError"), "<none>");
    EXPECT_EQ(view->windowTitle(), "gone");
}

TEST_F(NoteViewer, ALiveNoteIsReadAgainUntilItGoesAway) {
    const fs::path note = write("live.md", "**Me:** [0:01] first\n");
    // A 30 ms interval replaces the helper's default of 3000 ms, so that the reload comes quickly.
    auto view = shown(note, true, 30ms);
    ASSERT_EQ(rows(*view).size(), 1u);
    write("live.md", "**Me:** [0:01] first\n\n**Others:** [0:04] second\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return rows(*view).size() == 2; }, 2000));

    // Going off screen cancels the wait, and the file is read once more as the loop ends.
    write("live.md", "**Me:** [0:01] first\n\n**Others:** [0:04] second\n\n**Me:** [0:09] third\n");
    view->hide();
    // No events are processed between hide() and this check, so the last read has to happen within
    // hide() itself.
    EXPECT_EQ(view->blocks().size(), 3u);
    write("live.md", "# replaced\n");
    // Five intervals of 30 ms, enough for a loop that was still running to pick up the new text.
    QTest::qWait(150);
    EXPECT_EQ(view->blocks().size(), 3u);

    // A filed note is read once.
    auto filed = shown(write("filed.md", "# one\n"), false, 30ms);
    write("filed.md", "# one\n# two\n");
    QTest::qWait(150);
    EXPECT_EQ(filed->blocks().size(), 1u);
}

TEST_F(NoteViewer, ShowInFolderAsksTheFileManager) {
    testing::PrivateBus bus;
    testing::FakeFileManager fileManager(bus.address());
    // Passes the private bus address to the workspace, so the request reaches the fake and not the
    // desktop's own file manager.
    platform::foundation::FixedEnvironment environment({{"DBUS_SESSION_BUS_ADDRESS", bus.address()}});
    const fs::path note = write("note.md", "# hi\n");
    auto view = shown(note);
    platform::appkit::Workspace::Options options;
    // The options hold a pointer, so the environment has to outlive the workspace. The view is
    // declared later than the environment and is therefore destroyed first.
    options.environment = &environment;
    view->setWorkspace(platform::appkit::Workspace(options));
    view->revealAction()->trigger();
    // The call travels over the bus and arrives some time after trigger() returns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fileManager.calls().empty(); }, 5000));
    // The file manager is given a file URL, not a plain path.
    EXPECT_EQ(fileManager.calls()[0].uris, std::vector<std::string>{Url::fileURL(note).absoluteString()});
}

TEST_F(NoteViewer, WebLinksOpenAtOnceAndOthersOnlyWhenTheUserAgrees) {
    testing::ArgumentRecorder opener(dir_.path(), "opener");
    platform::appkit::Workspace::Options options;
    options.opener = opener.program();
    const platform::appkit::Workspace workspace(options);

    // No answer to a dialog is prepared for these two links, as web and mail addresses must open
    // without a question.
    MarkdownBlockRow::openLink("https://example.com/sheet", workspace, nullptr);
    MarkdownBlockRow::openLink("mailto:ana@example.com", workspace, nullptr);
    QString asked;
    // Set up before openLink() is called, because the message box holds that call until it is
    // closed.
    testing::answerNextModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        asked = box->informativeText();
        box->button(QMessageBox::Cancel)->click();
    });
    MarkdownBlockRow::openLink("file:///etc/passwd", workspace, nullptr);
    // The question shows the whole link, so the user can see what would be opened.
    EXPECT_EQ(asked, "file:///etc/passwd");
    testing::answerNextModal([&](QWidget* modal) {
        testing::alertButton(*qobject_cast<QMessageBox*>(modal), "Open")->click();
    });
    MarkdownBlockRow::openLink("obsidian://open?vault=x", workspace, nullptr);
    // Four links were passed and one was cancelled, which leaves three runs. The comparison with
    // the full list below then shows that the file link is not among them.
    ASSERT_TRUE(opener.waitForRuns(3));
    auto runs = opener.runs();  // each opener runs on its own, so they may finish in any order
    std::sort(runs.begin(), runs.end());
    const std::vector<std::vector<std::string>> expected = {
        {"https://example.com/sheet"}, {"mailto:ana@example.com"}, {"obsidian://open?vault=x"}};
    EXPECT_EQ(runs, expected);
}

}  // namespace
}  // namespace mirelo
