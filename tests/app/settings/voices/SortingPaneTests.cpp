/*
 * Exercises the sorting pane against a real controller and real folders under the test's
 * directory. Each test works the pane's widgets, lets events settle, then compares three places:
 * the saved configuration, the controller's routing and the text shown. Folder panels never open,
 * since a callback records each request and returns answer_. Much of it turns on when an edit
 * takes effect: typing stores a path at once, while watching an inbox waits until the path is
 * confirmed. The inbox tests follow that through the log.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>

#include "app/settings/SortingPane.h"
#include "core/config/Locations.h"
#include "core/config/RoutingStore.h"
#include "core/inbox/DeviceInbox.h"
#include "platform/foundation/FileIO.h"
#include "support/qt/TestArtefacts.h"
#include "VoicesTestBed.h"

namespace mirelo {
namespace {

namespace fs = std::filesystem;

// Needs no pane, as the conversion is a plain function of path and home folder. The tilde replaces
// whole path components only, and a parent such as /home stays as it is.
TEST(SortingPaneFolders, ChosenFoldersAreStoredWithTheHomeFolderAsTilde) {
    const std::pair<const char*, const char*> cases[] = {
        {"/home/ana", "~"},
        {"/home/ana/Notes/Work", "~/Notes/Work"},
        {"/home/anabel/Notes", "/home/anabel/Notes"},  // a sibling sharing the prefix
        {"/srv/notes", "/srv/notes"},
        {"/home", "/home"},
    };
    for (const auto& [path, stored] : cases) EXPECT_EQ(SortingPane::storedFolder(path, "/home/ana"), stored) << path;
}

// The pane on a real controller, its folder panels answered by the test.
class SortingPaneTest : public testing::VoicesTestBed {
protected:
    SortingPaneTest() : VoicesTestBed(false) {}
    // Builds the pane once and settles on each call, so going through pane() again also lets the
    // effects of the previous step arrive.
    SortingPane& pane() {
        if (!pane_)
            pane_ = std::make_unique<SortingPane>(controller(), *settings_, [this](const FolderChooser::Request& request) {
                asked_.push_back(request.title.toStdString());
                messages_.push_back(request.message.value_or(QString()));
                return answer_ ? std::optional<fs::path>(*answer_) : std::nullopt;
            });
        settle();
        return *pane_;
    }
    // Reads through a store of its own, so it sees what the given root holds on disk and not what
    // the controller keeps in memory.
    RoutingConfig savedRouting(const fs::path& root) { return RoutingStore(root).loadOrSeed(false); }

    // Left unset, it acts as a panel the user cancelled. It is read at each request, so a test can
    // set it after the pane is built.
    std::optional<std::string> answer_;
    std::vector<std::string> asked_;
    QStringList messages_;
    // Destroyed before the base fixture, whose controller and settings window the pane was given.
    // One test releases it to a window, after which pane() would build a second one.
    std::unique_ptr<SortingPane> pane_;
};

TEST_F(SortingPaneTest, ANewKnowledgeRootShowsItsOwnRoutingAtOnce) {
    const fs::path other = dir_ / "other-root";
    RoutingConfig theirs;
    theirs.fallback = "Inbox/";
    theirs.confidenceThreshold = 0.29;
    RoutingStore(other).save(theirs);
    // Pins the fallback before the switch, so that "Inbox/" afterwards can only have come from the
    // other root's file.
    ASSERT_EQ(pane().fallbackField()->text(), "mirelo/");

    answer_ = other.string();
    pane().chooseRootButton()->click();
    settle();

    EXPECT_EQ(asked_, std::vector<std::string>{"Choose the knowledge root"});
    EXPECT_EQ(savedConfig().destinations.knowledgeRoot, other.string());
    EXPECT_EQ(pane().fallbackField()->text(), "Inbox/");
    EXPECT_EQ(pane().thresholdLabel()->text(), "28%");
    // The next routing edit goes to the new root's file.
    QTest::keyClicks(pane().fallbackField(), "x");
    EXPECT_EQ(savedRouting(other).fallback, "Inbox/x");
}

TEST_F(SortingPaneTest, ARootTypedLetterByLetterWritesNothingOnTheWay) {
    const fs::path typed = dir_ / "typed";
    // The folder exists beforehand, so a missing .mirelo inside it shows that nothing was written
    // there, not that the folder could not be reached.
    fs::create_directories(typed);
    pane().knowledgeRootField()->clear();
    QTest::keyClicks(pane().knowledgeRootField(), QString::fromStdString(typed.string()));
    settle();

    // The configuration follows the typing to the full path even though no Return confirmed it.
    EXPECT_EQ(savedConfig().destinations.knowledgeRoot, typed.string());
    EXPECT_FALSE(fs::exists(typed / ".mirelo"));
    // Two roots the typing passes through: "/" after the first key, and the test directory's "t"
    // after the first letter of "typed". Acting on each key would leave a folder in them.
    EXPECT_FALSE(fs::exists(dir_ / "t" / ".mirelo"));
    EXPECT_FALSE(fs::exists(fs::path("/") / ".mirelo"));
    EXPECT_EQ(pane().fallbackField()->text(), "mirelo/");  // the seed, in memory
}

TEST_F(SortingPaneTest, VaultButtonsAndClear) {
    answer_ = (dir_ / "vault").string();
    pane().chooseVaultButton()->click();
    settle();
    EXPECT_EQ(asked_, std::vector<std::string>{"Choose your Obsidian vault"});
    EXPECT_EQ(savedConfig().destinations.vaultMirror, (dir_ / "vault").string());
    EXPECT_FALSE(pane().clearVaultButton()->isHidden());

    // Known vaults: the first three, without the one that is already the mirror.
    std::vector<platform::foundation::Url> vaults;
    for (const char* name : {"vault", "Work", "Home", "Old"})
        vaults.push_back(platform::foundation::Url::fileURL(dir_ / name));
    settings_->setKnownVaults(vaults);
    // The vault list was handed to the settings window, so the pane has to be refreshed before its
    // buttons reflect it.
    pane().refresh();
    std::vector<std::string> offered;
    for (QPushButton* button : pane().vaultButtons()) offered.push_back(button->text().toStdString());
    // The cut to three comes before the filter: vault, Work and Home are taken, then vault drops
    // out as the current mirror, leaving two. Filtering first would have offered "Old" as well.
    EXPECT_EQ(offered, (std::vector<std::string>{"Use “Work”", "Use “Home”"}));
    pane().vaultButtons()[0]->click();
    settle();
    EXPECT_EQ(savedConfig().destinations.vaultMirror, (dir_ / "Work").string());

    pane().clearVaultButton()->click();
    settle();
    EXPECT_EQ(savedConfig().destinations.vaultMirror, std::nullopt);
    EXPECT_TRUE(pane().clearVaultButton()->isHidden());
    // With no mirror left nothing is filtered out, so the first three of the four known vaults are
    // all offered.
    EXPECT_EQ(pane().vaultButtons().size(), 3u);
}

// A capture waiting in the inbox folder `root` names: its sidecar and some bytes as its audio.
void dropCapture(const fs::path& root) {
    // The callback writes the audio at the path it is handed, and the fixed date makes the capture
    // the same on each run.
    testing::dropIntoInbox(DeviceInbox::inbox(root), "memo.m4a",
                  [](const fs::path& audio) { platform::foundation::FileIO::write(audio, std::string(64, 'a')); },
                  platform::foundation::Date::fromUnixSeconds(1765794600));
}

// A folder typed into the inbox field is watched once it is confirmed, by Return or by leaving
// the field, as one chosen with the button is; none of the folders on the way to it is.
TEST_F(SortingPaneTest, ATypedInboxIsWatchedOnceConfirmedAsAChosenOneIs) {
    const fs::path inbox = dir_ / "inbox";
    fs::create_directories(inbox);
    // The capture is there before any watching starts, so the watcher has to pick up what already
    // waits and not only later arrivals.
    dropCapture(inbox);
    QTest::keyClicks(pane().inboxField(), QString::fromStdString(inbox.string()));
    EXPECT_EQ(savedConfig().destinations.deviceInbox, inbox.string());
    EXPECT_FALSE(log_.contains("device inbox: watching"));  // not while typing
    QTest::keyClick(pane().inboxField(), Qt::Key_Return);
    EXPECT_EQ(log_.count("device inbox: watching"), 1);
    EXPECT_TRUE(log_.contains("device inbox: watching " + inbox.string()));
    // The capture is picked up in the background, so this polls for the log line, for at most ten
    // seconds.
    EXPECT_TRUE(testing::waitFor([&] { return log_.contains("device inbox: 1 new capture from inbox"); },
                        std::chrono::milliseconds(10000)));
    QTest::keyClick(pane().inboxField(), Qt::Key_Return);  // confirmed again, unchanged
    EXPECT_EQ(log_.count("device inbox: watching"), 1);

    // Leaving the field confirms too: shown in a window, the focus moves on.
    const fs::path other = dir_ / "other inbox";
    fs::create_directories(other);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // The layout gives the pane to the window, which deletes it, so the fixture must let go of it
    // to avoid a second delete. From here the pane is found through the window, because pane_ is
    // null.
    layout->addWidget(pane_.release());
    auto* elsewhere = new QLineEdit;
    layout->addWidget(elsewhere);
    window.show();
    window.activateWindow();
    // Focus changes reach widgets only in an active window, so without this wait, leaving the
    // field might confirm nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* field = window.findChild<SortingPane*>()->inboxField();
    field->setFocus();
    // Selecting first makes the typed path replace the old one instead of being appended to it.
    field->selectAll();
    QTest::keyClicks(field, QString::fromStdString(other.string()));
    EXPECT_EQ(log_.count("device inbox: watching"), 1);
    elsewhere->setFocus();
    settle();
    EXPECT_TRUE(log_.contains("device inbox: watching " + other.string()));
    EXPECT_EQ(log_.count("device inbox: watching"), 2);
}

TEST_F(SortingPaneTest, TheInboxButtonsRepointTheWatcher) {
    const fs::path inbox = dir_ / "inbox";
    fs::create_directories(inbox);
    answer_ = inbox.string();
    pane().chooseInboxButton()->click();
    // Checked before settling: a folder chosen in the panel is watched within the click itself,
    // with no confirmation needed.
    EXPECT_TRUE(log_.contains("device inbox: watching " + inbox.string()));
    settle();
    EXPECT_FALSE(pane().clearInboxButton()->isHidden());
    EXPECT_TRUE(pane().iCloudButton()->isHidden());  // no iCloud Drive here

    pane().clearInboxButton()->click();
    EXPECT_EQ(savedConfig().destinations.deviceInbox, std::nullopt);
    // Still the one line from choosing the folder: clearing the inbox must not start a watch on
    // something else.
    EXPECT_EQ(log_.count("device inbox: watching"), 1);
}

// Devices sync here through a folder of this computer: nothing shown, folder panels included,
// sends the user to an Apple service or device.
TEST_F(SortingPaneTest, NoTextShownNamesAnAppleServiceOrDevice) {
    SortingPane& shown = pane();
    // answer_ is unset, so both panels end as cancelled and nothing changes. The clicks are there
    // to collect the panels' messages.
    shown.chooseRootButton()->click();
    shown.chooseInboxButton()->click();
    QStringList texts = messages_;
    // The pane itself is never shown, so isVisible() would be false throughout. isVisibleTo() asks
    // whether the label would appear if the pane did, which leaves out hidden rows.
    for (auto* label : shown.findChildren<QLabel*>())
        if (label->isVisibleTo(&shown)) texts << label->text();
    for (auto* button : shown.findChildren<QAbstractButton*>())
        if (button->isVisibleTo(&shown)) texts << button->text();
    // Proves that texts were gathered at all, as the loop below would pass on an empty list.
    ASSERT_TRUE(texts.contains("Device inbox (a folder your phone syncs to)"));
    for (const QString& text : texts)
        for (const char* apple : {"iCloud", "iPhone", "iPad", "Mac", "System Settings", "Shortcuts"})
            EXPECT_FALSE(text.contains(QLatin1String(apple))) << text.toStdString();
}

TEST_F(SortingPaneTest, ScriptFieldsMakeAScriptWhenNeededAndSurviveModeChanges) {
    pane().modePicker()->setCurrentIndex(1);
    // setCurrentIndex() moves the picker without emitting activated, the signal for a user's
    // choice, so it is sent by hand.
    emit pane().modePicker()->activated(1);
    settle();
    EXPECT_EQ(controller().routing().mode, RoutingConfig::Mode::script);
    EXPECT_FALSE(pane().scriptRows()->isHidden());
    EXPECT_TRUE(pane().automaticRows()->isHidden());

    // Typing arguments while there is no script creates one, with bash as the executable and a
    // timeout of 600. Surrounding and repeated spaces separate arguments but make no empty ones.
    QTest::keyClicks(pane().scriptArgumentsField(), "  ${title}   ${audioURL} ");
    ASSERT_TRUE(controller().routing().script);
    EXPECT_EQ(controller().routing().script->executable, "/bin/bash");
    EXPECT_EQ(controller().routing().script->arguments, (std::vector<std::string>{"${title}", "${audioURL}"}));
    EXPECT_EQ(controller().routing().script->timeoutSeconds, 600);

    // An emptied executable is kept as an empty string, so the script and its arguments are not
    // lost while a new path is typed.
    pane().scriptExecutableField()->selectAll();
    QTest::keyClick(pane().scriptExecutableField(), Qt::Key_Delete);
    ASSERT_TRUE(controller().routing().script);
    EXPECT_EQ(controller().routing().script->executable, "");

    emit pane().modePicker()->activated(0);
    settle();
    emit pane().modePicker()->activated(1);
    settle();
    // The text is rebuilt from the stored arguments after the round trip, so the extra spaces
    // typed earlier are gone.
    EXPECT_EQ(pane().scriptArgumentsField()->text(), "${title} ${audioURL}");
}

TEST_F(SortingPaneTest, TheThresholdShowsItsTruncatedPercentage) {
    RoutingConfig routing = controller().routing();
    // As a double, 0.29 times 100 comes out just below 29, so cutting off the fraction gives 28
    // where rounding would give 29.
    routing.confidenceThreshold = 0.29;
    controller().setRouting(routing);
    settle();
    EXPECT_EQ(pane().thresholdLabel()->text(), "28%");
    EXPECT_FALSE(pane().automaticRows()->isHidden());
}

TEST_F(SortingPaneTest, TheEnginePickerShowsTheServerFieldsAndTheActiveModel) {
    EXPECT_TRUE(pane().ollamaRows()->isHidden());
    emit pane().enginePicker()->activated(1);
    settle();
    EXPECT_EQ(controller().config().llmProvider, LLMProvider::ollama);
    EXPECT_FALSE(pane().ollamaRows()->isHidden());
    EXPECT_EQ(pane().activeLabel()->text(),
              QString::fromStdString("Active: Ollama (" + controller().config().ollama.model + ")"));
    // The key lands in the model name, and the label has to follow the edited configuration, whose
    // name now ends in "x".
    QTest::keyClicks(pane().ollamaModelField(), "x");
    settle();
    EXPECT_TRUE(pane().activeLabel()->text().endsWith("x)"));
}

TEST_F(SortingPaneTest, DrawsItsSections) {
    // A fixed size keeps the picture comparable between runs. The test sets no expectation of its
    // own; the picture kept is its result.
    pane().resize(600, 1000);
    pane().show();
    settle();
    test::TestArtefacts::keep(pane(), "settings-voices", "sorting-pane");
}

}  // namespace
}  // namespace mirelo
