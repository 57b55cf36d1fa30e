/*
 * Checks what the library window lists, shows beside the list and offers in its toolbar for a
 * given history and selection. The usual path is to put rows into the history with add(), call
 * refresh() so the view lists them, select through the rows or through the controller, and flush()
 * before looking at the result. The detail pane holds either a notice or a Markdown viewer, and
 * which of the two it is forms part of what is checked. The view, controller and program opener
 * come from the shared fixture, and alerts are answered by a helper set up before the action that
 * raises them.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QPushButton>
#include <QTreeWidget>

#include "app/controller/LibraryTestSupport.h"
#include "app/menubar/library/MarkdownViewerView.h"
#include "app/menubar/library/detail/LibraryNotice.h"
#include "support/AudioTools.h"
#include "support/qt/AlertAnswerer.h"
#include "support/qt/TestArtefacts.h"
#include "app/menubar/library/window/LibraryFixture.h"

namespace mirelo {
namespace {

namespace fs = std::filesystem;
using platform::foundation::Url;
using platform::foundation::Uuid;

// The detail widget is replaced as the selection changes, so the helpers look it up afresh on each
// call; a pointer kept from before a select() or flush() may belong to a pane that is gone.
class LibraryWindow : public testing::LibraryFixture {
protected:
    // qobject_cast gives null when the pane is of the other kind, so a null check on notice() or
    // viewer() also tells which kind is showing.
    detail::LibraryNotice* notice() const { return qobject_cast<detail::LibraryNotice*>(view->detail()); }
    MarkdownViewerView* viewer() const { return qobject_cast<MarkdownViewerView*>(view->detail()); }
    // Asks whether the widget would show if the window did. Plain isVisible() would be false
    // throughout, since these tests mostly run without showing the window.
    bool visible(const QWidget& widget) const { return widget.isVisibleTo(view.get()); }
    // Replaces the selection by way of the rows, as a user would, then flushes so the controller,
    // toolbar and pane have caught up. Every id needs a row already: rowItem() gives null for one
    // that is not listed, so add() and refresh() come first.
    void select(const std::set<Uuid>& ids) {
        view->sidebar().clearSelection();
        for (const Uuid& id : ids) view->rowItem(id)->setSelected(true);
        view->flush();
    }
};

TEST_F(LibraryWindow, AnEmptyHistorySaysSoAndOffersNothing) {
    EXPECT_EQ(view->sidebar().topLevelItemCount(), 0);
    EXPECT_TRUE(visible(view->emptyNote()));
    EXPECT_EQ(view->emptyNote().text(), "No recordings yet");
    ASSERT_NE(notice(), nullptr);
    EXPECT_EQ(notice()->symbolName(), "waveform");
    EXPECT_EQ(notice()->messageText(), "Select a recording");
    EXPECT_FALSE(view->mergeAction().isVisible());
    EXPECT_FALSE(view->openAction().isVisible());

    // One row is enough to hide the note. Top-level items are day headings with the recordings as
    // their children, so the first item reads "Today" and not the recording's title.
    add({});
    refresh();
    EXPECT_FALSE(visible(view->emptyNote()));
    EXPECT_EQ(view->sidebar().topLevelItem(0)->text(0), "Today");
}

TEST_F(LibraryWindow, TwoSelectedOfferTheMergeOfBoth) {
    const auto first = add({.title = "Planning", .minutesBeforeNoon = 40});
    const auto second = add({.title = "Planning", .minutesBeforeNoon = 20});
    refresh();

    select({first.id, second.id});
    EXPECT_EQ(controller->selectedRecordIDs(), (std::set<Uuid>{first.id, second.id}));
    EXPECT_TRUE(view->mergeAction().isVisible());
    EXPECT_EQ(view->mergeAction().text(), "Merge 2\u2026");
    EXPECT_EQ(view->mergeAction().toolTip(), "Join these recordings into one note, on a single timeline");
    EXPECT_FALSE(view->openAction().isVisible());
    ASSERT_NE(notice(), nullptr);
    // With two rows selected there is no single note to show, so the pane falls back to the same
    // notice as for no selection.
    EXPECT_EQ(notice()->messageText(), "Select a recording");

    // The answer is lined up before the trigger, because the alert has come and gone by the time
    // trigger() returns.
    testing::AlertAnswerer answers({"Cancel"});
    view->mergeAction().trigger();
    ASSERT_EQ(answers.seen.size(), 1u);
    EXPECT_EQ(answers.seen[0].text, "Merge 2 recordings into one?");
    // Cancel must leave both recordings in the history.
    EXPECT_EQ(controller->history().records().size(), 2u);

    // Back to one: its note again, and no merge.
    select({second.id});
    EXPECT_FALSE(view->mergeAction().isVisible());
    ASSERT_NE(viewer(), nullptr);
    EXPECT_EQ(viewer()->url(), *second.documentURL());
}

// The pieces of a merge leave the list and the selection: no "Merge 2…" is offered for them.
TEST_F(LibraryWindow, AMergeNoLongerOffersToMergeItsPieces) {
    const auto first = add({.title = "Planning", .minutesBeforeNoon = 40});
    const auto second = add({.title = "Planning", .minutesBeforeNoon = 20});
    for (const auto* piece : {&first, &second}) {
        // This is a copy of the stored row, so the changes below count for nothing until upsert()
        // puts it back under the same id.
        RecordingRecord row = *controller->history().record(piece->id);
        // The audio goes into the row's own capture folder, and the file is really written, so the
        // merge has sound to join.
        row.audioPath = (std::filesystem::path(*row.captureDir) / "audio.wav").string();
        testing::AudioTools::synth(*row.audioPath, 16000, 1, 2, "sine 440 vol 0.3");
        // The end is set 2 seconds after the start to agree with the length of the tone made
        // above.
        row.endedAt = row.recordedAt.adding(2);
        controller->history().upsert(row);
    }
    refresh();
    select({first.id, second.id});
    ASSERT_TRUE(view->mergeAction().isVisible());

    testing::AlertAnswerer answers({"Merge"});
    view->mergeAction().trigger();
    ASSERT_EQ(answers.seen.size(), 1u);
    view->flush();
    // Checked before the pieces have left the history: the offer has to go as soon as the merge is
    // accepted, not when it finishes.
    EXPECT_FALSE(view->mergeAction().isVisible()) << "the merged recording is what is selected now";
    // The pieces are removed in the background, so both have to be waited for; looking straight
    // away could still find them.
    ASSERT_TRUE(testing::waitFor([&] {
        return !controller->history().record(first.id) && !controller->history().record(second.id);
    }));
    view->flush();
    EXPECT_FALSE(view->mergeAction().isVisible());
    // Two rows were selected and one is now, so the selection has moved to the merged recording
    // and has not just been emptied.
    EXPECT_EQ(view->sidebar().selectedItems().size(), 1);

    // Selected recordings that are gone from the list are never offered for a merge.
    const auto a = add({.title = "One", .minutesBeforeNoon = 90});
    const auto b = add({.title = "Two", .minutesBeforeNoon = 60});
    refresh();
    // Selected through the controller this time, so the ids are held there and do not depend on
    // the rows staying.
    controller->setSelectedRecordIDs({a.id, b.id});
    view->flush();
    ASSERT_TRUE(view->mergeAction().isVisible());
    // Removing rows straight from the history does not touch the selection. The offer must
    // therefore count selected ids that still have a row: two ids with no rows give no merge, not
    // "Merge 2…".
    controller->history().remove(a.id);
    controller->history().remove(b.id);
    refresh();
    EXPECT_FALSE(view->mergeAction().isVisible());
    // Lets the work started by the merge run out before the fixture is torn down.
    ASSERT_TRUE(testing::waitFor([&] { return testing::idle(*controller); }));
}

// Selecting a row shows the toolbar's buttons without moving the list: a second click lands
// on the row that was under the pointer.
TEST_F(LibraryWindow, TheListStaysPutWhenTheToolbarShowsItsButtons) {
    // The two rows bring out different buttons: the one with a document shows Open, and both
    // together show Merge.
    const auto note = add({.title = "Design review"});
    const auto bare = add({.title = "Standup", .minutesBeforeNoon = 30, .document = false});
    refresh();
    // Positions mean something only after a real layout, so this test shows the window and waits
    // until it is exposed.
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    // The top of the list's visible area in window coordinates. It shifts if the toolbar above
    // grows, even when the list's own geometry looks the same to its parent.
    const auto listTop = [&] { return view->sidebar().viewport()->mapTo(view.get(), QPoint(0, 0)).y(); };
    const int before = listTop();
    // The measurement proves something only if the button was hidden when it was taken.
    ASSERT_FALSE(view->openAction().isVisible());
    select({note.id});
    // Lets any pending layout run before measuring; without it a shift could go unnoticed.
    QCoreApplication::processEvents();
    ASSERT_TRUE(view->openAction().isVisible());
    EXPECT_EQ(listTop(), before);
    select({note.id, bare.id});
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->mergeAction().isVisible());
    EXPECT_EQ(listTop(), before);
}

// Opening a note with no program to open it says so over the window, and in lastError.
TEST_F(LibraryWindow, OpeningWithoutAnOpenerSaysSo) {
    // No opener of the test's own, and no xdg-open on PATH.
    environment.set("PATH", (dir / "empty-path").string());
    auto options = testing::testOptions(dir.path(), log);
    options.environment = &environment;
    // The view is built on the controller, so it has to go before the controller is replaced; the
    // new view is then made on the new one.
    view.reset();
    controller = std::make_unique<AppController>(std::move(options));
    view = std::make_unique<LibraryView>(*controller);
    const auto note = add({.title = "Design review"});
    refresh();
    controller->setSelectedRecordID(note.id);
    view->flush();
    view->openAction().trigger();
    // The message names the file without its folder.
    const std::string said = "Couldn't open " + std::filesystem::path(*note.documentPath).filename().string() +
                             ": there is no program to open it with (xdg-open is not installed).";
    EXPECT_EQ(controller->lastError(), said);
    // The box does not block: trigger() has returned while it is still open. It is found by its
    // object name under the view, and has to be closed by hand below.
    auto* message = view->findChild<QMessageBox*>(QStringLiteral("openFailure"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text().toStdString(), said);
    message->close();
    // The fixture's own opener was left out of these options, so it must not have been run.
    EXPECT_EQ(opener.runs().size(), 0u);
}

TEST_F(LibraryWindow, OneWithADocumentShowsItsNoteAndOpensIt) {
    const auto note = add({.title = "Design review"});
    const auto other = add({.title = "Standup", .minutesBeforeNoon = 30});
    refresh();

    // Chosen elsewhere (the popover), shown here.
    controller->setSelectedRecordID(note.id);
    view->flush();
    ASSERT_TRUE(view->rowItem(note.id)->isSelected());
    ASSERT_NE(viewer(), nullptr);
    EXPECT_EQ(viewer()->url(), *note.documentURL());
    // A finished note does not change by itself, so its viewer does not poll; the live note
    // further down expects the opposite.
    EXPECT_FALSE(viewer()->autoRefresh());
    EXPECT_TRUE(view->openAction().isVisible());
    EXPECT_EQ(view->openAction().text(), "Open externally");
    EXPECT_EQ(view->openAction().toolTip(), "Open this recording's document in your configured app");

    view->openAction().trigger();
    // The program is started without waiting for it, so its run is awaited before its arguments
    // are read. The document's path is the single argument.
    ASSERT_TRUE(opener.waitForRuns(1));
    EXPECT_EQ(opener.runs()[0], std::vector<std::string>{*note.documentPath});

    // Another document gets a viewer of its own; a redraw that changes nothing keeps it.
    const QWidget* first = view->detail();
    select({other.id});
    const QWidget* second = view->detail();
    EXPECT_NE(second, first);
    EXPECT_EQ(viewer()->url(), *other.documentURL());
    refresh();
    // The same pointer means the viewer was kept, along with whatever state it holds, and not
    // built again for the same document.
    EXPECT_EQ(view->detail(), second);

    // The button's label is worked out from the open command, so changing the command alone has to
    // change the text.
    AppConfig config = controller->config();
    config.openCommand = "xdg-open \"obsidian://open?path={path_encoded}\"";
    controller->setConfig(config);
    view->flush();
    EXPECT_EQ(view->openAction().text(), "Open in Obsidian");
}

TEST_F(LibraryWindow, DeletingTheSelectedRowLeavesThePlaceholder) {
    const auto note = add({});
    refresh();
    controller->setSelectedRecordID(note.id);
    view->flush();
    ASSERT_NE(viewer(), nullptr);

    testing::AlertAnswerer answers({"Delete"});
    // Delete is picked by its place as the last entry of the row's menu. An entry added after it
    // would be triggered here instead.
    view->rowMenu(recent(note.id))->actions().back()->trigger();
    view->flush();
    ASSERT_EQ(answers.seen.size(), 1u);
    EXPECT_EQ(view->rowItem(note.id), nullptr);
    // The controller still holds the deleted id, so the pane cannot take a selected id as proof
    // that a row exists; with no row for it, the placeholder shows.
    EXPECT_EQ(controller->selectedRecordIDs(), std::set<Uuid>{note.id});
    ASSERT_NE(notice(), nullptr);
    EXPECT_EQ(notice()->messageText(), "Select a recording");
    EXPECT_FALSE(view->openAction().isVisible());
    EXPECT_TRUE(visible(view->emptyNote()));
}

TEST_F(LibraryWindow, ARecordingShowsItsLiveNoteOnceThereIsOne) {
    const auto live = add({.title = "Call with Ana", .status = Status::recording, .document = false});
    refresh();
    controller->setSelectedRecordID(live.id);
    view->flush();
    ASSERT_NE(notice(), nullptr);
    EXPECT_EQ(notice()->symbolName(), "record.circle");
    EXPECT_EQ(notice()->symbolColor(), controller->recordingColor());
    EXPECT_EQ(notice()->titleText(), "Call with Ana");
    EXPECT_EQ(notice()->messageText(), "Recording now \u2014 the transcript appears here a few seconds in.");
    EXPECT_FALSE(view->openAction().isVisible());

    // The live note is found at this place under the support folder. Once the file exists, a
    // refresh swaps the notice for a viewer.
    const fs::path liveNote = dir / "support" / "live.md";
    write(liveNote, "# Live\n");
    refresh();
    ASSERT_NE(viewer(), nullptr);
    EXPECT_EQ(viewer()->url(), Url::fileURL(liveNote));
    EXPECT_TRUE(viewer()->autoRefresh());
    // The viewer shows a note, but the recording has no document of its own yet, so there is
    // nothing to open.
    EXPECT_FALSE(view->openAction().isVisible());
}

// One way for a recording to have no note, and what the pane should then show.
struct PaneCase {
    // Becomes the last part of the test's name, so it must be unique and made of characters
    // allowed there, with no spaces.
    const char* name;
    RecordingRecord::Status status;
    bool audio;
    const char* symbol;
    const char* message;
    // Expected just where the recording failed and its audio is still there: failed without audio
    // gives false, and so does completed with audio.
    bool reprocess;
    // Null, the default, files the row without an error text. It comes last so that cases without
    // one can leave it off.
    const char* error = nullptr;  // the row's own words for why it failed
};

// LibraryWindow already brings the gtest base class, so the parameter is added through the
// interface alone. The leading :: is needed because mirelo has a testing namespace of its own.
class NoDocumentPane : public LibraryWindow, public ::testing::WithParamInterface<PaneCase> {};

TEST_P(NoDocumentPane, SaysWhyThereIsNoNote) {
    const PaneCase& c = GetParam();
    // A null error has to become an empty optional, since a std::string cannot be built from a
    // null pointer.
    const auto row = add({.title = "Budget",
                          .status = c.status,
                          .document = false,
                          .audio = c.audio,
                          .errorText = c.error ? std::optional<std::string>(c.error) : std::nullopt});
    refresh();
    controller->setSelectedRecordID(row.id);
    view->flush();
    ASSERT_NE(notice(), nullptr);
    EXPECT_EQ(notice()->symbolName(), c.symbol);
    EXPECT_EQ(notice()->titleText(), "Budget");
    EXPECT_EQ(notice()->messageText(), QString::fromUtf8(c.message));
    EXPECT_EQ(notice()->button() != nullptr, c.reprocess);
    EXPECT_FALSE(view->openAction().isVisible());
    if (!c.reprocess) return;

    EXPECT_EQ(notice()->button()->text(), "Reprocess");
    notice()->button()->click();
    // The status changes within the click itself; the flush after it is for the pane, which then
    // shows the processing message.
    EXPECT_EQ(controller->history().record(row.id)->status, RecordingRecord::Status::processing);
    view->flush();
    EXPECT_EQ(notice()->messageText(), "Still processing\u2026");
    // The test does not care how the reprocessing ends, just that it does, so that no work is left
    // when the fixture goes.
    EXPECT_TRUE(testing::waitFor([&] { return controller->history().record(row.id)->status != Status::processing; }));
    EXPECT_TRUE(testing::waitFor([&] { return controller->workInFlight() == 0; }));
}

// Each case runs under its own name, such as
// Cases/NoDocumentPane.SaysWhyThereIsNoNote/failedWithAudio. The last one gives a completed row an
// error text and expects the general message, so the row's own reason shows for failed rows and
// not for completed ones.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoDocumentPane,
    ::testing::Values(PaneCase{"processing", RecordingRecord::Status::processing, true, "gearshape.2",
                               "Still processing\u2026", false},
                      PaneCase{"completedWithoutNote", RecordingRecord::Status::completed, true,
                               "exclamationmark.triangle", "This recording has no transcript document.", false},
                      PaneCase{"failedAudioGone", RecordingRecord::Status::failed, false, "exclamationmark.triangle",
                               "This recording has no transcript document.", false},
                      PaneCase{"failedWithAudio", RecordingRecord::Status::failed, true, "exclamationmark.triangle",
                               "This recording has no transcript document.", true},
                      // A failed row says why it failed.
                      PaneCase{"failedSayingWhy", RecordingRecord::Status::failed, true, "exclamationmark.triangle",
                               "There is not enough space in /kb/work to file the recording; nothing was filed.", true,
                               "There is not enough space in /kb/work to file the recording; nothing was filed."},
                      PaneCase{"completedKeepsNoReason", RecordingRecord::Status::completed, true,
                               "exclamationmark.triangle", "This recording has no transcript document.", false,
                               "an old reason"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LibraryWindow, SelectionFollowsTheListAndTheController) {
    const auto a = add({.title = "One", .minutesBeforeNoon = 90});
    const auto b = add({.title = "Two", .minutesBeforeNoon = 60});
    const auto c = add({.title = "Three", .minutesBeforeNoon = 30});
    refresh();

    select({a.id, c.id});
    EXPECT_EQ(controller->selectedRecordIDs(), (std::set<Uuid>{a.id, c.id}));
    EXPECT_EQ(view->mergeAction().text(), "Merge 2\u2026");

    // The other direction: ids set on the controller have to reach the rows. The row for b is the
    // one not selected before.
    controller->setSelectedRecordIDs({a.id, b.id, c.id});
    view->flush();
    EXPECT_TRUE(view->rowItem(b.id)->isSelected());
    EXPECT_EQ(view->mergeAction().text(), "Merge 3\u2026");

    controller->setSelectedRecordID(std::nullopt);
    view->flush();
    EXPECT_TRUE(view->sidebar().selectedItems().isEmpty());
    EXPECT_FALSE(view->mergeAction().isVisible());

    // A rebuild of the list (a new row) keeps the selection.
    select({b.id});
    // The new row is the newest and is listed above b, so b moves down one place. The selection
    // has to follow the id and not the position.
    add({.title = "Four", .minutesBeforeNoon = 5});
    refresh();
    EXPECT_TRUE(view->rowItem(b.id)->isSelected());
    EXPECT_EQ(controller->selectedRecordIDs(), std::set<Uuid>{b.id});
}

TEST_F(LibraryWindow, APictureOfTheLibrary) {
    add({.title = "Quarterly planning", .minutesBeforeNoon = 300, .destination = "work/planning"});
    // This row and the next share a call key, so the list puts them under one entry.
    add({.title = "Call with Ana", .minutesBeforeNoon = 120, .callKey = "ana|day"});
    add({.title = "Call with Ana", .minutesBeforeNoon = 110, .callKey = "ana|day"});
    add({.title = "Hallway", .minutesBeforeNoon = 60, .document = false, .silent = true});
    add({.title = "Retro", .status = Status::failed, .minutesBeforeNoon = 30, .document = false});
    const auto note = add({.title = "Design review", .minutesBeforeNoon = 10, .destination = "work"});
    refresh();
    controller->setSelectedRecordID(note.id);
    view->flush();
    view->show();
    // Newest first, today's entries are Design review (0), Retro (1), Hallway (2), the two calls
    // as one (3) and Quarterly planning (4).
    view->sidebar().topLevelItem(0)->child(3)->setExpanded(true);  // the call with Ana
    QCoreApplication::processEvents();
    // Grabbed at the window's own size (a window laid out alone would be fitted to the screen).
    EXPECT_FALSE(test::TestArtefacts::keep(view->grab().toImage(), "library", "library-window").isEmpty());
}

}  // namespace
}  // namespace mirelo
