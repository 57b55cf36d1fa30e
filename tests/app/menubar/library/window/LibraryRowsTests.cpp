/*
 * Checks the rows in the sidebar of the Recordings window: their look, the grouping of a call's
 * recordings, their menus and what the menu entries set off. A test puts records into the
 * controller's history with add(), and refresh() then carries them through the controller to the
 * view. Widgets and menus are looked up by record id after that step, and tree items are fetched
 * again after a later change, because the tree may have been rebuilt. Menu actions lead back
 * through the controller to a question, the file manager or the opener program.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTreeWidget>

#include "app/menubar/library/CallHeaderRow.h"
#include "app/support/SymbolImage.h"
#include "app/support/ViewStyle.h"
#include "app/menubar/library/window/LibraryFixture.h"
#include "support/PrivateBus.h"
#include "support/qt/FakeFileManager.h"
#include "support/qt/ModalAnswer.h"
#include "support/qt/TestArtefacts.h"

namespace mirelo {
namespace {

using platform::foundation::Url;
using platform::foundation::Uuid;
using Status = RecordingRecord::Status;

class LibraryRows : public testing::LibraryFixture {
protected:
    // The entries of a row's menu, separators as "-".
    std::vector<std::string> menuOf(const Uuid& id) {
        std::vector<std::string> entries;
        // The menu is held in a local because it owns the actions that the loop reads.
        const auto menu = view->rowMenu(recent(id));
        for (const QAction* action : menu->actions())
            entries.push_back(action->isSeparator() ? "-" : action->text().toStdString());
        return entries;
    }
    // The action belongs to the menu, so the menu is handed to the caller, who must keep it alive
    // while using the action. The label has to match exactly, including the single ellipsis
    // character, and the result is null when no entry has it.
    QAction* entry(const Uuid& id, const QString& text, std::unique_ptr<QMenu>& menu) {
        menu = view->rowMenu(recent(id));
        for (QAction* action : menu->actions())
            if (action->text() == text) return action;
        return nullptr;
    }
    // Gives null for an item that shows a plain recording row, so a test can tell the two kinds
    // apart.
    CallHeaderRow* header(QTreeWidgetItem* item) const {
        return qobject_cast<CallHeaderRow*>(view->sidebar().itemWidget(item, 0));
    }
};

struct RowCase {
    const char* name;
    RecordingRecord::Status status;
    bool silent;
    // The folder the note was filed in; it shows in the subtitle unless the recording is silent.
    std::optional<std::string> destination;
    const char* symbol;
    ColorRole symbolRole;  // primary stands for the recording colour
    bool secondaryTitle;
    // What follows the time in the subtitle, separator included; empty when the time stands alone.
    const char* subtitleEnd;
};

// The fixture already derives from GoogleTest's Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RowLook : public LibraryRows, public ::testing::WithParamInterface<RowCase> {};

TEST_P(RowLook, ShowsStateTitleAndSubtitle) {
    const RowCase& c = GetParam();
    const auto row = add({.title = "Design review", .status = c.status, .silent = c.silent});
    // The copy keeps the id, so the second upsert changes the same row and does not add another.
    // The recording time is the same in both, which lets the subtitle check below use the first
    // one.
    RecordingRecord filed = row;
    filed.destination = c.destination;
    controller->history().upsert(filed);
    refresh();
    const RecordingRow* shown = rowWidget(row.id);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->statusSymbol(), c.symbol);
    EXPECT_TRUE(SymbolImage::exists(shown->statusSymbol()));
    // The recording colour comes from the controller, while the other roles are resolved against
    // the row's own palette.
    const QColor expected = c.symbolRole == ColorRole::primary ? controller->recordingColor()
                                                                 : ViewStyle::color(c.symbolRole, shown->palette());
    EXPECT_EQ(shown->statusColor(), expected);
    EXPECT_EQ(shown->titleText(), c.silent ? "No audio captured" : "Design review");
    EXPECT_EQ(shown->titleRole(), c.secondaryTitle ? ColorRole::secondary : ColorRole::primary);
    // The expected time comes from the helper for sidebar rows, so the check does not depend on
    // the locale or on the day of the run.
    const std::string when = detail::SidebarRow::whenText(row.recordedAt);
    EXPECT_EQ(shown->subtitle().toStdString(), when + c.subtitleEnd);
    EXPECT_EQ(shown->subtitleText(), shown->subtitle());
}

// The last argument turns each case's name into part of the test name, so the names must be unique
// and made of characters GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowLook,
    ::testing::Values(
        RowCase{"recording", Status::recording, false, std::nullopt, "record.circle", ColorRole::primary, false, ""},
        RowCase{"processing", Status::processing, false, std::nullopt, "gearshape.2", ColorRole::secondary, false, ""},
        RowCase{"completedInAFolder", Status::completed, false, "work/clients", "doc.text", ColorRole::accent, false,
                " \u00B7 work/clients"},
        RowCase{"failed", Status::failed, false, std::nullopt, "exclamationmark.triangle.fill", ColorRole::orange,
                false, ""},
        // An empty capture says so whatever its status and folder.
        RowCase{"silentCompleted", Status::completed, true, "work", "mic.slash", ColorRole::tertiary, true,
                " \u00B7 silent mic"},
        RowCase{"silentFailed", Status::failed, true, std::nullopt, "mic.slash", ColorRole::tertiary, true,
                " \u00B7 silent mic"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LibraryRows, ACallInPiecesIsOneCollapsedGroupUnderItsHeader) {
    // Counted back from noon, this one is at 8:40 and the two pieces are at 11:10 and 11:20. The
    // pieces belong together through their shared callKey.
    const auto single = add({.title = "Solo call", .minutesBeforeNoon = 200, .callKey = "solo|d"});
    const auto early = add({.title = "Sync with Ana", .minutesBeforeNoon = 50, .destination = "clients", .callKey = "ana|d"});
    const auto late = add({.title = "Sync with Ana", .minutesBeforeNoon = 40, .callKey = "ana|d"});
    refresh();

    QTreeWidgetItem* today = view->sidebar().topLevelItem(0);
    // Three recordings make two entries, the group and the single call. The test stops here
    // otherwise, since both children are used below. The group comes first because its newest
    // piece is later than the single call.
    ASSERT_EQ(today->childCount(), 2);
    QTreeWidgetItem* group = today->child(0);
    EXPECT_EQ(group->childCount(), 2);
    EXPECT_FALSE(group->isExpanded());
    // The header stands for several recordings, so it cannot be selected as one.
    EXPECT_FALSE(group->flags() & Qt::ItemIsSelectable);
    ASSERT_NE(header(group), nullptr);
    EXPECT_EQ(header(group)->titleText(), "Sync with Ana");
    EXPECT_EQ(header(group)->symbolName(), "person.wave.2");
    EXPECT_EQ(header(group)->symbolColor(), ViewStyle::color(ColorRole::accent, header(group)->palette()));
    // The time is that of the newest piece. The folder comes from the earlier one, as the later
    // has none.
    EXPECT_EQ(header(group)->subtitleText().toStdString(),
              "2 recordings \u00B7 " + detail::SidebarRow::whenText(late.recordedAt) + " \u00B7 clients");
    // Within the group the newest recording is on top.
    EXPECT_EQ(group->child(0), view->rowItem(late.id));
    EXPECT_EQ(group->child(1), view->rowItem(early.id));
    // A call of one recording is a plain row.
    EXPECT_EQ(today->child(1), view->rowItem(single.id));
    EXPECT_TRUE(view->rowItem(single.id)->flags() & Qt::ItemIsSelectable);

    // Opened by the user, it stays open across a rebuild; a selection from elsewhere opens it.
    group->setExpanded(true);
    // Only one piece gets a new title. The group still holds, because the callKey is unchanged.
    controller->rename(early.id, "Sync with Ana, part 1");
    view->flush();
    EXPECT_EQ(rowWidget(early.id)->titleText(), "Sync with Ana, part 1");
    // The group is fetched from the tree again, since the pointer taken before the rename may no
    // longer be valid.
    EXPECT_TRUE(view->sidebar().topLevelItem(0)->child(0)->isExpanded());
    // Closed first, so that only the selection can be what opens it again.
    view->sidebar().topLevelItem(0)->child(0)->setExpanded(false);
    controller->setSelectedRecordID(early.id);
    view->flush();
    EXPECT_TRUE(view->sidebar().topLevelItem(0)->child(0)->isExpanded());
    EXPECT_TRUE(view->rowItem(early.id)->isSelected());
}

TEST_F(LibraryRows, ACallThatHeardNothingSaysSo) {
    // Both pieces are silent, so the header gives up the call's title and the accent colour for
    // the wording and the muted look of an empty recording.
    add({.title = "Ghost call", .minutesBeforeNoon = 20, .document = false, .silent = true, .callKey = "ghost|d"});
    add({.title = "Ghost call", .minutesBeforeNoon = 10, .document = false, .silent = true, .callKey = "ghost|d"});
    refresh();
    const CallHeaderRow* shown = header(view->sidebar().topLevelItem(0)->child(0));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->titleText(), "No audio captured");
    EXPECT_EQ(shown->titleRole(), ColorRole::secondary);
    EXPECT_EQ(shown->symbolColor(), ViewStyle::color(ColorRole::secondary, shown->palette()));
}

// The two flags decide whether add() writes a note and an audio file to disk, and the entries are
// the expected menu in order.
struct MenuCase {
    const char* name;
    RecordingRecord::Status status;
    bool document;
    bool audio;
    std::vector<std::string> entries;
};

class RowMenu : public LibraryRows, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(RowMenu, OffersWhatTheRowAllows) {
    const MenuCase& c = GetParam();
    const auto row = add({.status = c.status, .document = c.document, .audio = c.audio});
    refresh();
    // Order and separators count too, since the whole list is compared.
    EXPECT_EQ(menuOf(row.id), c.entries);
}

// Rename is offered in each case. A note brings the group with Open externally, even while
// processing, but Delete is absent for rows still recording or processing. Reprocess appears for a
// failed row whose audio exists. In "failedAudioGone" the record still carries an audio path but
// the file was not written, so the path alone is not enough. Separators stand only between groups,
// so a lone Rename has none.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowMenu,
    ::testing::Values(
        MenuCase{"completedNote", Status::completed, true, true,
                 {"Rename\u2026", "-", "Open externally", "Re-sort now", "Show in Folder", "-", "Delete\u2026"}},
        MenuCase{"processing", Status::processing, false, true, {"Rename\u2026"}},
        MenuCase{"processingWithNote", Status::processing, true, true,
                 {"Rename\u2026", "-", "Open externally", "Re-sort now", "Show in Folder"}},
        MenuCase{"recording", Status::recording, false, true, {"Rename\u2026"}},
        MenuCase{"failedWithAudio", Status::failed, false, true, {"Rename\u2026", "Reprocess", "-", "Delete\u2026"}},
        MenuCase{"failedAudioGone", Status::failed, false, false, {"Rename\u2026", "-", "Delete\u2026"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LibraryRows, RenameAsksAndTheRowFollows) {
    const auto row = add({.title = "Untitled"});
    refresh();
    // The answer is set up before the action is triggered, because the question opens in the
    // course of trigger().
    testing::answerNextModal([](QWidget* modal) {
        auto* alert = qobject_cast<QMessageBox*>(modal);
        alert->findChild<QLineEdit*>()->setText("Board meeting");
        testing::alertButton(*alert, "Rename")->click();
    });
    std::unique_ptr<QMenu> menu;
    entry(row.id, "Rename\u2026", menu)->trigger();
    // The new title is read after the flush, once the view has taken up the change.
    view->flush();
    EXPECT_EQ(rowWidget(row.id)->titleText(), "Board meeting");
}

TEST_F(LibraryRows, ShowInFolderAsksTheFileManager) {
    testing::PrivateBus bus;
    testing::FakeFileManager fileManager(bus.address());
    // The fixture first builds its controller with a bus address that nobody answers on, so it is
    // built again with the live one. This discards the earlier controller and view, so the row has
    // to be added afterwards.
    make(bus.address());
    const auto row = add({});
    refresh();
    std::unique_ptr<QMenu> menu;
    entry(row.id, "Show in Folder", menu)->trigger();
    // The request travels over the bus, so its arrival has to be waited for.
    ASSERT_TRUE(testing::waitFor([&] { return !fileManager.calls().empty(); }));
    EXPECT_EQ(fileManager.calls()[0].uris, std::vector<std::string>{row.documentURL()->absoluteString()});
    // When the file manager answers, the opener program must not run as well.
    EXPECT_TRUE(opener.runs().empty());
}

TEST_F(LibraryRows, OpenFromTheMenuOpensTheNote) {
    const auto row = add({});
    refresh();
    std::unique_ptr<QMenu> menu;
    entry(row.id, "Open externally", menu)->trigger();
    // The opener is a separate program, so the test waits for its run before reading the
    // arguments.
    ASSERT_TRUE(opener.waitForRuns(1));
    // It receives one argument, the plain path of the note and not a file URL.
    EXPECT_EQ(opener.runs()[0], std::vector<std::string>{*row.documentPath});
}

class LibrarySymbols : public ::testing::TestWithParam<const char*> {};

TEST_P(LibrarySymbols, AreDrawn) {
    // An image can have a size and still be empty, so after the null check the pixels are looked
    // at as well.
    const QImage image = SymbolImage::image(GetParam(), 16, QFont::Normal, Qt::darkBlue, 2.0);
    ASSERT_FALSE(image.isNull());
    EXPECT_FALSE(test::TestArtefacts::isBlank(image));
}

// Besides the symbols checked on rows and headers above, the list holds three more: the outlined
// triangle and the two arrows.
INSTANTIATE_TEST_SUITE_P(Names, LibrarySymbols,
                         ::testing::Values("record.circle", "gearshape.2", "exclamationmark.triangle",
                                           "exclamationmark.triangle.fill", "mic.slash", "doc.text", "person.wave.2",
                                           "arrow.triangle.merge", "arrow.up.forward.app"));

}  // namespace
}  // namespace mirelo
