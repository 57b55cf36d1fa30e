// The recent recordings: rows by day and call, their icons, tooltips, time labels and menu.
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include "app/menubar/popover/PopoverFixture.h"
#include "app/menubar/popover/detail/ActivitySpinner.h"
#include "app/menubar/popover/detail/DisclosureGroup.h"
#include "app/menubar/popover/detail/LineLimitedLabel.h"
#include "app/menubar/popover/detail/RoundedPanel.h"
#include "app/menubar/popover/detail/RowButton.h"
#include "app/menubar/popover/detail/SymbolPixmap.h"
#include "app/support/ViewStyle.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/FixedEnvironment.h"
#include "support/PrivateBus.h"
#include "support/qt/FakeFileManager.h"

namespace mirelo::testing {
namespace {

using platform::foundation::Date;
using platform::foundation::FileIO;
using platform::foundation::Uuid;
using Status = RecordingRecord::Status;
using Names = std::vector<std::string>;

// 2026-03-04 14:05:00 UTC.
const Date afternoon = Date::fromUnixSeconds(1'772'633'100);

// add() writes a record with its files into the test's folder and has the controller list it. The
// other helpers then find that record's row, item or menu by its id. Row lookups redraw first and
// search anew each time, because a redraw may replace the row widgets; a row reference should
// therefore not be kept across a change. Lookups that find nothing throw, which fails the test at
// that point.
class RecentRows : public PopoverTest {
protected:
    // The defaults describe a plain completed recording, so a test names only what matters to it.
    // Designated initialisers must follow the order of declaration, so moving a field here breaks
    // calls that name it.
    struct Row {
        std::string title;
        Status status = Status::completed;
        bool document = false;
        bool audio = false;  // a kept audio file that still exists
        bool silent = false;
        std::optional<std::string> destination = std::nullopt;
        std::optional<std::string> callKey = std::nullopt;
        double minutes = 0;  // after `afternoon`
        std::optional<std::string> errorText = std::nullopt;  // why a failed row failed
    };

    Uuid add(const Row& r) {
        RecordingRecord row;
        row.id = Uuid::random();
        row.title = r.title;
        // Minutes become seconds: 10 gives 600 s after 14:05 UTC, which is 14:15.
        row.recordedAt = afternoon.adding(r.minutes * 60);
        row.status = r.status;
        row.destination = r.destination;
        row.callKey = r.callKey;
        row.errorText = r.errorText;
        // A record counts as a call exactly when it has a call key; records that share a key can
        // form a group.
        row.isCall = r.callKey.has_value();
        if (r.silent) row.silent = true;
        // A folder per id keeps the equally named note.md and audio.m4a of different records
        // apart.
        const auto folder = dir_ / "kept" / row.id.string();
        std::filesystem::create_directories(folder);
        if (r.document) {
            FileIO::write(folder / "note.md", "# " + r.title + "\n");
            row.documentPath = (folder / "note.md").string();
        }
        // The path is set even when no file is written. This is how a failed row without `audio`
        // stands for a recording whose audio is gone, and the reason its retry must depend on the
        // file and not on the path.
        row.audioPath = (folder / "audio.m4a").string();
        if (r.audio) FileIO::write(*row.audioPath, "audio");
        controller().history().upsert(row);
        // Comes after the files and the record are in place, since the controller learns of a row
        // added to the history only by refreshing.
        controller().refreshRecents();
        return row.id;
    }

    // Returns a copy of what the controller lists, the same kind of value the popover builds a
    // row's menu from.
    RecentItem item(const Uuid& id) {
        for (const RecentItem& recent : controller().recents())
            if (recent.id == id) return recent;
        throw std::runtime_error("not among the recents");
    }
    // Rows share one object name and differ in their "recordID" property, so that is what the
    // search compares. The redraw before it lets a test call this directly after add().
    QWidget& row(const Uuid& id) {
        settle();
        for (QWidget* candidate : view().findChildren<QWidget*>(QStringLiteral("recentRow")))
            if (candidate->property("recordID").toString().toStdString() == id.string()) return *candidate;
        throw std::runtime_error("no row");
    }
    std::string text(const Uuid& id, const char* part) {
        return row(id).findChild<popover::LineLimitedLabel*>(QString::fromLatin1(part))->text().toStdString();
    }
    // Looked up as a plain QWidget, so the check does not care which widget class draws the
    // status, the spinner included.
    std::string icon(const Uuid& id) {
        return row(id).findChild<QWidget*>(QStringLiteral("statusIcon"))->property("symbol").toString().toStdString();
    }
    std::string tooltip(const Uuid& id) {
        return row(id).findChild<QWidget*>(QStringLiteral("openRecent"))->toolTip().toStdString();
    }
    // Asks whether the button exists at all, not whether it is visible.
    bool hasRetry(const Uuid& id) { return row(id).findChild<QToolButton*>(QStringLiteral("retry")) != nullptr; }
    // The menu's entries, a separator written as "-".
    Names entries(const Uuid& id) {
        Names names;
        // Built from the current item on each call, so it follows a changed setting without a
        // redraw.
        const auto menu = view().recentContextMenu(item(id));
        for (QAction* action : menu->actions()) names.push_back(action->isSeparator() ? "-" : action->text().toStdString());
        return names;
    }
    // Compares the whole text, so an entry that ends in an ellipsis has to be asked for with it.
    // The action is found through the menu, which must stay alive while the reference is used.
    QAction& entry(QMenu& menu, const std::string& text) {
        for (QAction* action : menu.actions())
            if (action->text().toStdString() == text) return *action;
        throw std::runtime_error("no entry " + text);
    }
    // Passing nullopt takes the command away again.
    void setOpenCommand(std::optional<std::string> command) {
        changeConfig([&](AppConfig& c) { c.openCommand = command; });
    }
};

// Six records cover the statuses and the presence of a note and of audio. They are added before
// the table because it needs their ids.
TEST_F(RecentRows, IconsTooltipsRetryAndMenuFollowTheRecording) {
    make();
    const Uuid filed = add({.title = "Standup", .document = true, .audio = true, .destination = "Work/Meetings"});
    const Uuid failedWithAudio = add({.title = "Broken call", .status = Status::failed, .audio = true});
    const Uuid failedNoAudio = add({.title = "Lost call", .status = Status::failed});
    const Uuid processing = add({.title = "Being filed", .status = Status::processing, .audio = true});
    const Uuid recording = add({.title = "Live now", .status = Status::recording});
    const Uuid silent = add({.title = "Quiet room", .document = true, .silent = true});

    // A note brings the three entries "Open externally", "Re-sort now" and "Show in Folder".
    // "Reprocess" and the retry button come only with a failed recording whose audio still exists:
    // the filed one has audio too and gets neither. "Delete" is absent while a recording is still
    // running or being processed.
    const struct {
        Uuid id;
        const char* icon;
        const char* title;
        const char* tooltip;
        bool retry;
        Names menu;
    } cases[] = {
        {filed, "doc.text", "Standup", "Open in the Recordings browser", false,
         {"Rename\u2026", "Open in Mirelo", "-", "Open externally", "Re-sort now", "Show in Folder", "-", "Delete\u2026"}},
        {failedWithAudio, "exclamationmark.triangle.fill", "Broken call", "Open in the Recordings browser", true,
         {"Rename\u2026", "Open in Mirelo", "Reprocess", "-", "Delete\u2026"}},
        {failedNoAudio, "exclamationmark.triangle.fill", "Lost call", "Open in the Recordings browser", false,
         {"Rename\u2026", "Open in Mirelo", "-", "Delete\u2026"}},
        {processing, "spinner", "Being filed", "Open in the Recordings browser", false,
         {"Rename\u2026", "Open in Mirelo"}},
        {recording, "record.circle", "Live now", "Open in the Recordings browser", false,
         {"Rename\u2026", "Open in Mirelo"}},
        // No audio wins over everything else, its note included.
        {silent, "mic.slash", "No audio captured", "This recording captured no audio", false,
         {"Rename\u2026", "Open in Mirelo", "-", "Open externally", "Re-sort now", "Show in Folder", "-", "Delete\u2026"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(icon(c.id), c.icon);
        EXPECT_EQ(text(c.id, "recentTitle"), c.title);
        EXPECT_EQ(tooltip(c.id), c.tooltip);
        EXPECT_EQ(hasRetry(c.id), c.retry);
        EXPECT_EQ(entries(c.id), c.menu);
    }
    // The silent row's title is a substitute for the real one, "Quiet room", and is drawn in the
    // secondary colour to set it apart.
    const QColor secondary = ViewStyle::color(ColorRole::secondary, view().palette());
    EXPECT_EQ(row(silent).findChild<popover::LineLimitedLabel*>(QStringLiteral("recentTitle"))->palette().color(QPalette::WindowText),
              secondary);

    // With an open command, a row with a note names the application that opens it.
    setOpenCommand("gedit {path}");
    EXPECT_EQ(tooltip(filed), controller().openExternallyLabel());
    EXPECT_EQ(tooltip(failedWithAudio), "Open in the Recordings browser");  // no note
    EXPECT_EQ(tooltip(silent), "This recording captured no audio");
    // Index 3 is the entry after "Rename", "Open in Mirelo" and the separator, where "Open
    // externally" stood before the command was set.
    EXPECT_EQ(entries(filed)[3], controller().openExternallyLabel());
}

// A failed row says why it failed; a row that has recovered since keeps no old reason.
TEST_F(RecentRows, AFailedRowSaysWhyItFailed) {
    make();
    const std::string why = "There is not enough space in /kb/work to file the recording; nothing was filed.";
    const Uuid failed = add({.title = "Broken call", .status = Status::failed, .audio = true, .errorText = why});
    const Uuid filed = add({.title = "Standup", .document = true, .audio = true, .errorText = "an old reason"});
    EXPECT_EQ(tooltip(failed), why);
    EXPECT_EQ(item(failed).errorText, why);
    EXPECT_EQ(tooltip(filed), "Open in the Recordings browser");
    // The reason is already left out of the item the controller makes, although add() stored one
    // in the record, so no view can show it by mistake.
    EXPECT_FALSE(item(filed).errorText);
}

TEST_F(RecentRows, TimeLabelsFollowTheUsersLocaleAndZone) {
    // LC_ALL and LC_TIME take precedence over LANG. Either one, set on the machine that runs the
    // test, would override the languages below.
    const ScopedEnv noAll("LC_ALL", std::nullopt), noTime("LC_TIME", std::nullopt);
    make();
    const Uuid filed = add({.title = "Standup", .document = true, .destination = "Work/Meetings"});
    // Has no destination, so its label must be the time alone, without the dot.
    const Uuid plain = add({.title = "Chat", .minutes = 10});
    // Both records are fixed instants, 14:05 and 14:15 UTC. Berlin is one hour ahead in early
    // March, giving 15:05, and Tokyo nine, giving 23:05. The US form puts a narrow no-break space,
    // U+202F, before PM.
    const struct {
        const char* lang;
        const char* zone;
        const char* filed;
        const char* plain;
    } cases[] = {
        {"en_US.UTF-8", "UTC", "2:05\u202fPM \u00b7 Work/Meetings", "2:15\u202fPM"},
        {"de_DE.UTF-8", "Europe/Berlin", "15:05 \u00b7 Work/Meetings", "15:15"},
        {"en_GB.UTF-8", "Asia/Tokyo", "23:05 \u00b7 Work/Meetings", "23:15"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        // Both last for one round of the loop. The redraw inside text() falls within it, so the
        // labels are made with these values.
        const ScopedEnv lang("LANG", c.lang), zone("TZ", c.zone);
        controller().refreshRecents();  // any change redraws
        EXPECT_EQ(text(filed, "recentSubtitle"), c.filed);
        EXPECT_EQ(text(plain, "recentSubtitle"), c.plain);
    }
}

// The locale and zone are fixed because a group's subtitle contains a time.
TEST_F(RecentRows, CallsOfSeveralRecordingsAreCollapsedGroups) {
    const ScopedEnv noAll("LC_ALL", std::nullopt), noTime("LC_TIME", std::nullopt), lang("LANG", "en_GB.UTF-8"),
        zone("TZ", "UTC");
    make();
    std::vector<Uuid> call;
    for (int i = 0; i < 3; ++i)
        call.push_back(add({.title = "Zoom call", .document = true, .callKey = "zoom|2026-03-04", .minutes = static_cast<double>(i)}));
    // Two silent recordings under one key: the group takes the "No audio captured" title just as a
    // single silent row does.
    const Uuid quietA = add({.title = "q", .silent = true, .callKey = "meet|x", .minutes = 30});
    const Uuid quietB = add({.title = "q", .silent = true, .callKey = "meet|x", .minutes = 31});
    const Uuid single = add({.title = "Solo", .callKey = "solo|x", .minutes = 50});
    settle();

    const auto groups = view().findChildren<popover::DisclosureGroup*>(QStringLiteral("callGroup"));
    ASSERT_EQ(groups.size(), 2);  // the single-recording call is a plain row
    EXPECT_TRUE(row(single).isVisibleTo(&view()));
    popover::DisclosureGroup* zoom = nullptr;
    popover::DisclosureGroup* quiet = nullptr;
    // The condition picks which of the two pointers is assigned, so the order in which the groups
    // are found does not matter. The check below catches the case where one was not found.
    for (auto* group : groups) (group->property("callID").toString() == "zoom|2026-03-04" ? zoom : quiet) = group;
    ASSERT_TRUE(zoom && quiet);
    const auto label = [](popover::DisclosureGroup* group, const char* part) {
        return group->findChild<popover::LineLimitedLabel*>(QString::fromLatin1(part))->text().toStdString();
    };
    EXPECT_EQ(label(zoom, "callTitle"), "Zoom call");
    EXPECT_EQ(label(zoom, "callSubtitle"), "3 recordings \u00b7 14:07");  // the newest first, so the call began last
    EXPECT_EQ(label(quiet, "callTitle"), "No audio captured");
    EXPECT_FALSE(zoom->isExpanded());
    // A collapsed group still holds its rows, so the lookup succeeds and only the visibility tells
    // that it is closed.
    EXPECT_FALSE(row(call[0]).isVisibleTo(&view()));
    (void)quietA;
    (void)quietB;

    // Opened, it stays open when the rows are rebuilt.
    zoom->setExpanded(true);
    EXPECT_TRUE(row(call[0]).isVisibleTo(&view()));
    // A later recording outside the call changes the list and so brings about the rebuild.
    add({.title = "Later", .minutes = 90});
    settle();
    // The groups are searched for again by call id, since the pointers from before belong to
    // widgets that the rebuild may have deleted.
    for (auto* group : view().findChildren<popover::DisclosureGroup*>(QStringLiteral("callGroup")))
        if (group->property("callID").toString() == "zoom|2026-03-04") {
            EXPECT_TRUE(group->isExpanded());
        }
    EXPECT_TRUE(row(call[2]).isVisibleTo(&view()));
}

TEST_F(RecentRows, ClickOpensExternallyOrShowsTheRecordingsWindow) {
    make();
    // The clicks below are real mouse events aimed at the middle of a widget, so the popover has
    // to be shown and laid out.
    view().show();
    const Uuid filed = add({.title = "Standup", .document = true});
    const Uuid noNote = add({.title = "Draft", .status = Status::failed, .audio = true});
    std::vector<std::optional<Uuid>> shown;
    controller().onOpenRecordings = [&](std::optional<Uuid> id) { shown.push_back(id); };
    const auto clickRow = [&](const Uuid& id) {
        QTest::mouseClick(row(id).findChild<QWidget*>(QStringLiteral("openRecent")), Qt::LeftButton);
    };

    clickRow(filed);  // no open command: the Recordings window at the record
    clickRow(noNote);
    // Both clicks end in the Recordings window, each with the id of its row, whether or not there
    // is a note to open. The selection then follows the latest click.
    EXPECT_EQ(shown, (std::vector<std::optional<Uuid>>{filed, noNote}));
    EXPECT_EQ(controller().selectedRecordID(), noNote);

    const auto opened = dir_ / "opened.md";
    // "cp" stands in for an editor: the note's path replaces {path}, and the copy it leaves behind
    // proves that the command ran with a file that exists.
    setOpenCommand("cp {path} " + opened.string());
    clickRow(filed);
    // The command runs as a process of its own, so its result may come some time after the click.
    EXPECT_TRUE(waitFor([&] { return std::filesystem::exists(opened); }));
    // Still the two calls from before: with a command set, a row that has a note no longer goes to
    // the Recordings window.
    EXPECT_EQ(shown.size(), 2u);
}

TEST_F(RecentRows, MenuEntriesActOnTheRecording) {
    make();
    const Uuid filed = add({.title = "Standup", .document = true});
    std::vector<std::optional<Uuid>> shown;
    controller().onOpenRecordings = [&](std::optional<Uuid> id) { shown.push_back(id); };

    auto menu = view().recentContextMenu(item(filed));
    // Triggers the action directly, with no menu on the screen. The record must be both selected
    // and passed to the window's handler.
    entry(*menu, "Open in Mirelo").trigger();
    EXPECT_EQ(controller().selectedRecordID(), filed);
    EXPECT_EQ(shown, (std::vector<std::optional<Uuid>>{filed}));

    // Re-sorting is a task of its own, not part of the click.
    ASSERT_TRUE(waitFor([&] { return controller().workInFlight() == 0; }));  // the launch's own work
    entry(*menu, "Re-sort now").trigger();
    // The count is still zero straight after the trigger, because the task begins only once the
    // event loop runs.
    EXPECT_EQ(controller().workInFlight(), 0u);
    // Gives the task time to begin. Without it the wait below could be met at once by the zero
    // from before the start.
    testing::spin(std::chrono::milliseconds(50));
    EXPECT_TRUE(waitFor([&] { return controller().workInFlight() == 0; }));
    // The path is read from the history afresh, as sorting may have moved the note. Wherever it
    // went, the record must point to a file that exists.
    EXPECT_TRUE(std::filesystem::exists(*controller().history().record(filed)->documentPath));
}

TEST_F(RecentRows, ShowInFolderAsksTheFileManager) {
    PrivateBus bus;
    FakeFileManager fileManager(bus.address());
    platform::foundation::FixedEnvironment env(platform::foundation::Environment::process().all());
    // Only the environment handed to this controller names the private bus; the variable of the
    // process itself stays unchanged.
    env.set("DBUS_SESSION_BUS_ADDRESS", bus.address());
    auto options = testOptions(dir_.path(), lines_);
    options.environment = &env;
    make(std::move(options));
    const Uuid filed = add({.title = "Standup", .document = true});
    auto menu = view().recentContextMenu(item(filed));
    entry(*menu, "Show in Folder").trigger();
    // The request crosses the bus, so it arrives some time after the trigger.
    ASSERT_TRUE(waitFor([&] { return !fileManager.calls().empty(); }));
    // The file manager must get the note itself as a URI, not a plain path and not the folder
    // around it.
    EXPECT_EQ(fileManager.calls()[0].uris,
              std::vector<std::string>{item(filed).path->absoluteString()});
}

}  // namespace
}  // namespace mirelo::testing
