/*
 * Drives the session profiles editor through its real widgets and checks what ends up in the
 * controller's routing, and the other way round. A test seeds profiles with setSessions(), reaches
 * a widget through editor() or group(), which first refresh the editor from the controller, then
 * clicks or types and reads sessions() back. One test goes through the settings window and
 * routing.json instead, and one starts a session to tell the stored profile from the one in use.
 * Since widgets only show what the last refresh gave them, labels are checked after another
 * refresh.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/settings/SessionProfileGroup.h"
#include "app/settings/SessionProfilesEditor.h"
#include "VoicesTestBed.h"
#include "core/config/RoutingStore.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"

namespace mirelo {
namespace {

class SessionEditorTest : public testing::VoicesTestBed {
protected:
    SessionEditorTest() : VoicesTestBed(false) {}

    // Starts from the controller's current routing and swaps only the session list, so the other
    // routing settings stay as they were.
    void setSessions(std::vector<SessionProfile> sessions) {
        RoutingConfig routing = controller().routing();
        routing.sessions = std::move(sessions);
        controller().setRouting(routing);
    }
    // The default name matters: tests that type "!" into the name field expect "Game night!"
    // afterwards.
    static SessionProfile profile(const std::string& id, const std::string& name = "Game night") {
        SessionProfile p;
        p.id = id;
        p.name = name;
        return p;
    }
    // Builds the editor on first use and refreshes it on each call, so a bare editor() in a test
    // is there for the refresh. Tests keep a group reference across such a call, which holds only
    // while a refresh reuses the widget of a profile that is still there.
    SessionProfilesEditor& editor() {
        if (!editor_)
            editor_ = std::make_unique<SessionProfilesEditor>(controller(), [this] { return folderAnswer_; });
        editor_->refresh();
        return *editor_;
    }
    // at() throws for an index without a group, which ends the test there instead of reading past
    // the list.
    SessionProfileGroup& group(std::size_t index) {
        SessionProfileGroup& g = *editor().groups().at(index);
        g.setExpanded(true);
        return g;
    }
    // Reads the controller, not the widgets, so an expectation on it shows that an edit was really
    // stored.
    const std::vector<SessionProfile>& sessions() { return controller().routing().sessions; }

    // The editor's callback reads this through the captured fixture at the moment of the click, so
    // a test can change the answer after the editor is built.
    std::optional<std::string> folderAnswer_;
    // Fixture members go before the base class does, so the editor is destroyed while the
    // controller it refers to still exists.
    std::unique_ptr<SessionProfilesEditor> editor_;
};

// routing.json edited by hand while the app runs: the settings show the sessions as the file
// holds them now whenever they are shown, not only after a restart.
TEST_F(SessionEditorTest, SessionsEditedInRoutingJsonByHandShowWhenTheSettingsShow) {
    setSessions({profile("standup", "Standup")});
    const std::filesystem::path file = RoutingStore(dir_ / "notes").fileURL();
    // Searches the settings window for its own editor instead of using the fixture's one, and
    // skips hidden groups, so only what a user would see is compared.
    const auto names = [&] {
        std::vector<std::string> shown;
        for (auto* editor : settings_->findChildren<SessionProfilesEditor*>())
            for (const SessionProfileGroup* group : editor->groups())
                if (!group->isHidden()) shown.push_back(group->nameLabel()->text().toStdString());
        return shown;
    };
    settings_->tabWidget()->setCurrentIndex(2);  // Sorting
    // The list grows, loses its first entry, gains entries on both sides with a non-ASCII name,
    // then empties. Ids follow position, so "Retro by hand" is hand-1, then hand-0, then hand-1
    // again: a group matched by id must still take the new name.
    const std::vector<std::vector<std::string>> edits = {
        {"Standup", "Retro by hand"}, {"Retro by hand"}, {"Planning", "Retro by hand", "1:1 \u2014 Dana"}, {}};
    for (const auto& edit : edits) {
        SCOPED_TRACE(::testing::PrintToString(edit));
        // Parses the existing file and replaces one key, so everything else in it survives the
        // edit.
        platform::foundation::Json json = platform::foundation::JsonText::parse(platform::foundation::FileIO::read(file));
        json["sessions"] = platform::foundation::Json::array();
        for (std::size_t i = 0; i < edit.size(); ++i)
            json["sessions"].push_back({{"id", "hand-" + std::to_string(i)}, {"name", edit[i]}});
        platform::foundation::FileIO::write(file, platform::foundation::JsonText::write(json, {.pretty = true}));

        settings_->show();
        settle();
        EXPECT_EQ(names(), edit);
        std::vector<std::string> known;
        for (const auto& session : controller().routing().sessions) known.push_back(session.name);
        EXPECT_EQ(known, edit);
        // show() does nothing on a window already visible, so without hiding it the next edit
        // would not meet a fresh showing.
        settings_->hide();
    }
}

TEST_F(SessionEditorTest, AddingTakesTheFirstFreeIdAndOneHourIdle) {
    editor().addButton()->click();
    // Replaces the list after a first add, so the next id has to come from the profiles present
    // now: 1 and 3 are taken, which gives 2. The new profile still goes to the end, at index 2.
    setSessions({profile("session-1"), profile("session-3")});
    editor().addButton()->click();

    ASSERT_EQ(sessions().size(), 3u);
    EXPECT_EQ(sessions()[2].id, "session-2");
    // Taken from groups() directly, because group() would expand it and defeat the check that a
    // new one starts collapsed.
    SessionProfileGroup& added = *editor().groups().at(2);
    EXPECT_FALSE(added.expanded());
    EXPECT_EQ(added.nameLabel()->text(), "New session");
    EXPECT_EQ(added.destinationLabel()->text(), "filed normally");
    EXPECT_EQ(added.idlePicker()->currentText(), "1 hour idle");
    EXPECT_EQ(added.hardStopField()->text(), "");
    EXPECT_EQ(added.endCommandField()->text(), "");
}

// Sessions start from the program's own verbs here; there is no Shortcuts app to point at.
TEST_F(SessionEditorTest, TheNoteNamesTheVerbsThatStartAndEndASession) {
    QStringList notes;
    for (auto* label : editor().findChildren<QLabel*>()) notes << label->text();
    // value(0) gives an empty string when no label matches, so a vanished note fails the first
    // expectation instead of indexing an empty list.
    const QString note = notes.filter("A session groups").value(0);
    EXPECT_TRUE(note.contains("mirelo start-session ID, mirelo end-session")) << note.toStdString();
    EXPECT_FALSE(note.contains("Shortcuts")) << note.toStdString();
}

TEST_F(SessionEditorTest, TheFirstProfileOfNoneIsSessionOne) {
    editor().addButton()->click();
    ASSERT_EQ(sessions().size(), 1u);
    EXPECT_EQ(sessions()[0].id, "session-1");
}

TEST_F(SessionEditorTest, TheHardStopWarnsOnlyForTextThatIsNoTime) {
    setSessions({profile("session-1")});
    // The limits from both sides: hour 24 and minute 60 are out of range, "2330" lacks the colon,
    // a one-digit hour is accepted, and empty means no hard stop at all.
    const std::pair<const char*, bool> cases[] = {
        {"23:30", false}, {"7:05", false}, {"24:00", true}, {"23:60", true}, {"2330", true}, {"", false},
    };
    for (const auto& [text, warns] : cases) {
        SessionProfileGroup& g = group(0);
        g.hardStopField()->clear();
        QTest::keyClicks(g.hardStopField(), text);
        // Typing an empty string sends no key, and clear() does not emit textEdited, so the signal
        // a user's deletion would give is sent by hand.
        if (std::string(text).empty()) emit g.hardStopField()->textEdited("");
        editor();
        EXPECT_EQ(group(0).warningShown(), warns) << text;
        EXPECT_EQ(group(0).warning()->isHidden(), !warns) << text;
        // Text that warns is stored all the same: "24:00" becomes the hardStop as typed. Only the
        // empty field turns into nullopt.
        EXPECT_EQ(sessions()[0].hardStop, std::string(text).empty() ? std::nullopt : std::optional<std::string>(text));
    }
}

TEST_F(SessionEditorTest, EditingTheEndCommandKeepsAHandWrittenWorkingDirectory) {
    SessionProfile p = profile("session-1");
    ExternalCommand command;
    command.executable = "/usr/bin/notify";
    command.arguments = {"done"};
    command.workingDirectory = "/srv/games";
    command.environment = {{"MODE", "quiet"}};
    command.timeoutSeconds = 30;
    p.onComplete = command;
    setSessions({p});

    SessionProfileGroup& g = group(0);
    EXPECT_EQ(g.endCommandField()->text(), "/usr/bin/notify done");
    // The field spells out just the executable and arguments, so directory, environment and
    // timeout have to be carried over from the stored command on each key. The two spaces count as
    // one separator and yield no empty argument.
    QTest::keyClicks(g.endCommandField(), "  now");
    ASSERT_TRUE(sessions()[0].onComplete);
    const ExternalCommand& edited = *sessions()[0].onComplete;
    EXPECT_EQ(edited.arguments, (std::vector<std::string>{"done", "now"}));
    EXPECT_EQ(edited.workingDirectory, "/srv/games");
    EXPECT_EQ(edited.environment, (std::map<std::string, std::string>{{"MODE", "quiet"}}));
    EXPECT_EQ(edited.timeoutSeconds, 30);

    // Emptying the field drops the whole command, hand-written parts included, instead of leaving
    // one with an empty executable.
    g.endCommandField()->selectAll();
    QTest::keyClick(g.endCommandField(), Qt::Key_Delete);
    EXPECT_FALSE(sessions()[0].onComplete);
}

TEST_F(SessionEditorTest, DestinationsTheNameAndTheIdleEnd) {
    setSessions({profile("session-1")});
    SessionProfileGroup& g = group(0);
    folderAnswer_ = "";  // the knowledge root itself
    g.chooseButton()->click();
    // An empty destination and a missing one differ: the empty string is a chosen folder, while
    // nullopt is what the label calls "filed normally".
    EXPECT_EQ(sessions()[0].destination, std::string());
    editor();
    EXPECT_EQ(group(0).destinationLabel()->text(), "");

    QTest::keyClicks(g.destinationField(), "Games/");
    EXPECT_EQ(sessions()[0].destination, "Games/");
    // Deleting by key goes through textEdited as a user's edit does, which clear() would not.
    g.destinationField()->selectAll();
    QTest::keyClick(g.destinationField(), Qt::Key_Delete);
    EXPECT_EQ(sessions()[0].destination, std::nullopt);
    editor();
    EXPECT_EQ(group(0).destinationLabel()->text(), "filed normally");

    folderAnswer_.reset();  // cancelled
    g.chooseButton()->click();
    EXPECT_EQ(sessions()[0].destination, std::nullopt);

    QTest::keyClicks(g.nameField(), "!");
    EXPECT_EQ(sessions()[0].name, "Game night!");
    EXPECT_EQ(sessions()[0].id, "session-1");

    // Changing a combo box's index in code does not emit activated, so the user's choice is
    // imitated by the signal itself. The entry at index 4 stores 0, which means no idle end.
    emit g.idlePicker()->activated(4);
    EXPECT_EQ(sessions()[0].idleTimeout, 0);
}

// The session running of a profile takes up an edit once it is confirmed (Return or leaving
// the field; a choice at once), not on the way while it is typed.
TEST_F(SessionEditorTest, ARunningSessionTakesUpAConfirmedEditOfItsProfile) {
    SessionProfile p = profile("session-1");
    p.destination = "Games/";
    setSessions({p});
    ASSERT_TRUE(controller().sessions().start("session-1"));
    SessionProfileGroup& g = group(0);
    g.destinationField()->selectAll();
    QTest::keyClicks(g.destinationField(), "Board games/");
    // sessions() is the stored list and controller().sessions() the running side. Typing moves the
    // first at once and leaves the second on the old value until Return.
    EXPECT_EQ(sessions()[0].destination, "Board games/");
    EXPECT_EQ(controller().sessions().destinationOverride(), "Games/") << "not while typing";
    QTest::keyClick(g.destinationField(), Qt::Key_Return);
    EXPECT_EQ(controller().sessions().destinationOverride(), "Board games/");

    folderAnswer_ = "Card games/";
    g.chooseButton()->click();
    EXPECT_EQ(controller().sessions().destinationOverride(), "Card games/");

    emit g.idlePicker()->activated(4);  // never ends by idleness
    EXPECT_EQ(controller().sessions().profile()->idleTimeout, 0);

    QTest::keyClicks(g.nameField(), "!");
    EXPECT_EQ(controller().sessions().profile()->name, "Game night");
    QTest::keyClick(g.nameField(), Qt::Key_Return);
    EXPECT_EQ(controller().sessions().profile()->name, "Game night!");
    EXPECT_TRUE(controller().sessions().active()->isRunning());
}

TEST_F(SessionEditorTest, AnIdleEndOfNoOptionSelectsNothingAndStays) {
    SessionProfile p = profile("session-1");
    // 900 matches none of the picker's entries. The picker must show no selection, and showing it
    // must not write a listed value over the stored one.
    p.idleTimeout = 900;
    setSessions({p});
    EXPECT_EQ(group(0).idlePicker()->currentIndex(), -1);
    EXPECT_EQ(sessions()[0].idleTimeout, 900);
}

TEST_F(SessionEditorTest, RemovingTakesEveryProfileOfThatId) {
    setSessions({profile("session-1", "A"), profile("session-2", "B"), profile("session-1", "C")});
    ASSERT_EQ(editor().groups().size(), 3u);
    EXPECT_EQ(group(2).removeButton()->text(), "Remove “C”");
    // Removal goes by id, not by position: the button names "C", yet "A" shares session-1 and goes
    // with it, leaving only "B".
    group(2).removeButton()->click();

    ASSERT_EQ(sessions().size(), 1u);
    EXPECT_EQ(sessions()[0].name, "B");
    EXPECT_EQ(editor().groups().size(), 1u);
}

}  // namespace
}  // namespace mirelo
