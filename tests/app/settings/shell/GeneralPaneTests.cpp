// The General pane on a real controller, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QWheelEvent>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "app/settings/BoundControls.h"
#include "app/settings/GeneralPane.h"
#include "app/settings/shell/SettingsFixture.h"

namespace mirelo {
namespace {

// Tests that use change() must first store the result of pane() in pane_, since pane() does not do
// so itself.
class General : public testing::SettingsFixture {
protected:
    // Opens the settings on their first pane and lets pending work finish before looking for it.
    // The result is dereferenced unchecked, so the pane has to exist by then.
    GeneralPane& pane() {
        auto& view = openSettings(0);
        settle();
        return *view.findChild<GeneralPane*>();
    }
    // Edits a copy of the current record and sets it as a whole. The flush then brings the bound
    // controls up to date, so a check can follow directly. It goes through pane_, which must be
    // set.
    void change(const std::function<void(AppConfig&)>& edit) {
        AppConfig record = controller_->config();
        edit(record);
        controller_->setConfig(record);
        pane_->controls().flush();
    }
    // Null until a test assigns it.
    GeneralPane* pane_ = nullptr;
};

TEST_F(General, ShowsItsSixSectionsAndDefaults) {
    auto& general = pane();
    QStringList headers;
    // Titles are collected in the order found and compared as a list, so a section out of place
    // fails just as a missing one does.
    for (auto* box : general.findChildren<QGroupBox*>()) headers << box->title();
    EXPECT_EQ(headers, (QStringList{"Microphone", "Recording", "Overlay", "App", "Backups", "Opening"}));
    EXPECT_EQ(showing<QCheckBox>(general, "Auto-record when the mic goes live")->isChecked(), false);
    EXPECT_EQ(named<QLineEdit>(general, "archiveCodec")->text(), "m4a-aac-256");
    EXPECT_EQ(named<QLineEdit>(general, "openWith")->placeholderText(),
              R"(xdg-open "obsidian://open?path={path_encoded}")");
    EXPECT_EQ(named<QLabel>(general, "recentsLabel")->text(), "Recent in menu: 10");
    EXPECT_EQ(named<QLabel>(general, "backupsLabel")->text(), "Keep backups: 30 days");
}

// A stepper's value shows once, in its label: the stepper itself is its arrows, which step it.
TEST_F(General, SteppersShowTheirValueOnceInTheLabel) {
    pane_ = &pane();
    auto& general = *pane_;
    struct Case {
        const char* stepper;
        const char* label;
        QString before, after;
    };
    // The two steps differ: recents go up by 1, from 10 to 11, and backups by 5, from 30 to 35.
    for (const Case& c : {Case{"recentsStepper", "recentsLabel", "Recent in menu: 10", "Recent in menu: 11"},
                          Case{"backupsStepper", "backupsLabel", "Keep backups: 30 days", "Keep backups: 35 days"}}) {
        SCOPED_TRACE(c.stepper);
        auto* stepper = named<QSpinBox>(general, c.stepper);
        EXPECT_EQ(named<QLabel>(general, c.label)->text(), c.before);
        EXPECT_EQ(stepper->text(), "");
        // A plain spin box serves as the measure: one that shows no number has to ask for less
        // width.
        EXPECT_LT(stepper->sizeHint().width(), QSpinBox().sizeHint().width());
        stepper->stepUp();
        // The label is brought up to date by the flush, so it is read only afterwards.
        pane_->controls().flush();
        EXPECT_EQ(named<QLabel>(general, c.label)->text(), c.after);
        EXPECT_EQ(stepper->text(), "");
    }
    // Read after both rounds, so the second step must not have undone the first.
    EXPECT_EQ(savedConfig().recentsLimit, 11);
    EXPECT_EQ(savedConfig().backupRetentionDays, 35);

    // A count written into the settings by hand: its noun agrees.
    for (const auto& [days, shown] : {std::pair{1, "Keep backups: 1 day"}, std::pair{2, "Keep backups: 2 days"}}) {
        // The capture makes its own copy of days, because C++17 does not let a lambda capture a
        // structured binding by its bare name. From 30 in steps of 5 the arrows never land on 1 or
        // 2.
        change([days = days](AppConfig& c) { c.backupRetentionDays = days; });
        EXPECT_EQ(named<QLabel>(general, "backupsLabel")->text(), shown);
    }
}

// The archive codec is kept as typed; one the encoder does not know gets a word under the field.
TEST_F(General, AnArchiveCodecTheEncoderDoesNotKnowIsSaidToBeIgnored) {
    pane_ = &pane();
    auto& general = *pane_;
    auto* field = named<QLineEdit>(general, "archiveCodec");
    auto* warning = named<QLabel>(general, "archiveCodecWarning");
    // isHidden() asks about the label's own state. isVisible() would also be false whenever a
    // window around it is not shown.
    EXPECT_TRUE(warning->isHidden()) << "the default is known";
    field->setFocus();
    // Selected first, so that the typed text replaces the old codec and is not added to it.
    field->selectAll();
    QTest::keyClicks(field, "bogus");
    pane_->controls().flush();
    // Saved while typing, with no Return pressed: at this stage an unknown name is only warned
    // about.
    EXPECT_EQ(savedConfig().archiveCodec, "bogus");
    EXPECT_FALSE(warning->isHidden());
    EXPECT_EQ(warning->text(), QString::fromUtf8("\u201cbogus\u201d is not an archive codec Mirelo's encoder knows (it "
                                                 "knows m4a-aac-256, AAC audio in an .m4a file), so recordings are "
                                                 "archived as m4a-aac-256."));
    field->selectAll();
    // Again without Return: the warning goes as soon as the text is a known codec.
    QTest::keyClicks(field, "m4a-aac-256");
    pane_->controls().flush();
    EXPECT_TRUE(warning->isHidden());
}

// Confirmed (Return), a name the encoder does not know is refused, whatever it is: the setting
// goes back to the codec the encoder uses, the field shows it, and the note says what happened
// until the field is edited again.
TEST_F(General, AnUnknownArchiveCodecIsRefusedVisiblyOnceConfirmed) {
    pane_ = &pane();
    auto& general = *pane_;
    auto* field = named<QLineEdit>(general, "archiveCodec");
    auto* note = named<QLabel>(general, "archiveCodecWarning");
    // Most of these are near misses of the one known codec: other capitals, a leading space,
    // another number, spaces for hyphens. None may be quietly corrected into it; each has to be
    // refused.
    std::vector<QString> names{"bogus", "M4A-AAC-256", " m4a-aac-256", "m4a-aac-128", "m4a aac 256", "", "flac"};
    // A fixed seed gives the same names on every run, so a failure can be repeated.
    std::mt19937 random(125);
    // Each name has 1 to 12 characters. Counting 94 on from "!" ends at "~", so they are printable
    // ASCII without the space.
    for (int n = 0; n < 20; ++n) {  // and arbitrary text
        QString name;
        for (int length = 1 + static_cast<int>(random() % 12); length > 0; --length)
            name += QChar(u'!' + static_cast<char16_t>(random() % 94));
        names.push_back(name);
    }
    for (const QString& name : names) {
        // Names the text in a failure, which the line number alone would not tell in a loop.
        SCOPED_TRACE(name.toStdString());
        field->setFocus();
        field->selectAll();
        // Typing an empty name would send no keys and leave the selected text in place, so
        // Backspace clears it.
        if (name.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClicks(field, name);
        // The known codec is 11 characters long, so a random name could be it; there would be
        // nothing to refuse.
        if (name == "m4a-aac-256") continue;
        QTest::keyClick(field, Qt::Key_Return);
        pane_->controls().flush();
        // Unlike the unconfirmed case, the setting itself goes back, and the field follows it.
        EXPECT_EQ(savedConfig().archiveCodec, "m4a-aac-256");
        EXPECT_EQ(field->text(), "m4a-aac-256");
        EXPECT_FALSE(note->isHidden());
        // The refused name is quoted exactly as typed, so the leading space of " m4a-aac-256" must
        // show in the note.
        EXPECT_EQ(note->text(), QString::fromUtf8("\u201c") + name +
                                    QString::fromUtf8("\u201d is not an archive codec Mirelo's encoder knows (it knows "
                                                      "m4a-aac-256, AAC audio in an .m4a file), so the archive codec is "
                                                      "back to m4a-aac-256."));
        QTest::keyClick(field, Qt::Key_Return);  // confirmed again: nothing to refuse
        pane_->controls().flush();
        // The field now holds the known codec, so this Return is accepted, yet it must not clear
        // the note: only an edit does.
        EXPECT_FALSE(note->isHidden());
        QTest::keyClicks(field, "x");  // the next edit: the note is about what is typed now
        pane_->controls().flush();
        // Only the start is compared. The quoted name shows that the note has moved on from the
        // refused text to the one in the field.
        EXPECT_TRUE(note->text().startsWith(QString::fromUtf8("\u201cm4a-aac-256x\u201d")));
        // Removing the "x" leaves the known codec, which hides the note and gives the next name
        // the same starting point.
        QTest::keyClick(field, Qt::Key_Backspace);
        pane_->controls().flush();
        EXPECT_TRUE(note->isHidden());
    }
}

// Switched here as in the popover, automatic recording arms and disarms at once.
TEST_F(General, TheAutoRecordSwitchArmsAtOnce) {
    pane_ = &pane();
    auto* toggle = showing<QCheckBox>(*pane_, "Auto-record when the mic goes live");
    // Stops the test here, as the pointer is used below.
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(controller_->state(), AppController::State::idle());
    toggle->click();
    EXPECT_TRUE(savedConfig().autoRecordOnMicActivation);
    // Read straight after the click with neither settle() nor flush() between, which is what
    // arming at once means.
    EXPECT_EQ(controller_->state(), AppController::State::armed());
    toggle->click();
    EXPECT_EQ(controller_->state(), AppController::State::idle());
}

TEST_F(General, ConditionsFollowTheRecordAtOnce) {
    pane_ = &pane();
    auto& general = *pane_;
    // The widgets are looked up once and used for all the cases, so the pane has to update them in
    // place; rebuilding them would leave these pointers dangling.
    auto* consent = named<QLabel>(general, "consentExplanation");
    auto* search = showing<QCheckBox>(general, "Search my notes for answers");
    auto* searchText = named<QLabel>(general, "searchNotesExplanation");
    auto* clear = named<QAbstractButton>(general, "clearOpenCommand");
    // Builds the object name, so "Violet" asks for "presetViolet", and reports whether that button
    // is offered.
    auto visible = [&](const char* preset) {
        return !named<QAbstractButton>(general, QStringLiteral("preset") + preset)->isHidden();
    };

    struct Case {
        const char* what;
        std::function<void(AppConfig&)> edit;
        std::function<void()> check;
    };
    // The cases run in order on one controller and their edits add up, so each sets every field
    // its own check depends on. The checks capture by reference and run later, so they read the
    // widgets as they are after the change.
    const Case cases[] = {
        {"two-party", [](AppConfig& r) { r.consentMode = ConsentMode::twoParty; },
         [&] { EXPECT_TRUE(consent->text().startsWith("When a call is detected, Mirelo notifies you")); }},
        {"one-party", [](AppConfig& r) { r.consentMode = ConsentMode::oneParty; },
         [&] { EXPECT_TRUE(consent->text().startsWith("Records automatically when a call is detected.")); }},
        {"overlay off, search off",
         [](AppConfig& r) {
             r.overlay.enabled = false;
             r.overlay.searchNotes = false;
         },
         [&] {
             EXPECT_FALSE(search->isEnabled());
             EXPECT_FALSE(search->isChecked());
             EXPECT_EQ(searchText->text(), "Answers come only from earlier in the same call.");
         }},
        {"overlay on, search on",
         [](AppConfig& r) {
             r.overlay.enabled = true;
             r.overlay.searchNotes = true;
         },
         [&] {
             EXPECT_TRUE(search->isEnabled());
             EXPECT_TRUE(searchText->text().endsWith("Everything stays on this computer."));
         }},
        {"violet in lower case", [](AppConfig& r) { r.recordingColorHex = "#7c3aed"; },
         [&] {
             // The preset already in use is not offered. It is recognised although the record
             // holds it in lower case, so the comparison ignores capitals; "#123456" in the next
             // case matches none and leaves all three on offer.
             EXPECT_FALSE(visible("Violet"));
             EXPECT_TRUE(visible("Azure"));
             EXPECT_TRUE(visible("Red"));
         }},
        {"no preset", [](AppConfig& r) { r.recordingColorHex = "#123456"; },
         [&] { EXPECT_TRUE(visible("Violet") && visible("Azure") && visible("Red")); }},
        {"spaces only", [](AppConfig& r) { r.openCommand = "   "; }, [&] { EXPECT_TRUE(clear->isHidden()); }},
        {"a command", [](AppConfig& r) { r.openCommand = "editor {path}"; }, [&] { EXPECT_FALSE(clear->isHidden()); }},
        {"forever", [](AppConfig& r) { r.backupRetentionDays = 0; },
         [&] { EXPECT_EQ(named<QLabel>(general, "backupsLabel")->text(), "Keep backups: forever"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // change() flushes before it returns, so the check needs no waiting of its own.
        change(c.edit);
        c.check();
    }
}

TEST_F(General, ControlsWriteTheSettings) {
    pane_ = &pane();
    auto& general = *pane_;
    QTest::mouseClick(named<QAbstractButton>(general, "presetAzure"), Qt::LeftButton);
    EXPECT_EQ(savedConfig().recordingColorHex, "#159BD7");
    // The setting is saved by the click itself, while the button for the chosen colour disappears
    // with the flush.
    pane_->controls().flush();
    EXPECT_TRUE(named<QAbstractButton>(general, "presetAzure")->isHidden());

    auto* recents = named<QSpinBox>(general, "recentsStepper");
    // Values outside the range are pulled to its nearest end: 2 becomes 5 and 80 becomes 50.
    recents->setValue(2);
    EXPECT_EQ(controller_->config().recentsLimit, 5);
    recents->setValue(80);
    EXPECT_EQ(controller_->config().recentsLimit, 50);
    auto* backups = named<QSpinBox>(general, "backupsStepper");
    EXPECT_EQ(backups->singleStep(), 5);
    // The upper end is 365, so 400 is stored as 365.
    backups->setValue(400);
    EXPECT_EQ(savedConfig().backupRetentionDays, 365);

    auto* openWith = named<QLineEdit>(general, "openWith");
    openWith->setFocus();
    QTest::keyClicks(openWith, "ed");
    // Saved as typed, without Return or leaving the field.
    EXPECT_EQ(savedConfig().openCommand, "ed");
    QTest::mouseClick(showing(general, "Use Obsidian"), Qt::LeftButton);
    // The button replaces the whole text, so nothing of "ed" is left, and stores the same command
    // the empty field shows as its placeholder.
    EXPECT_EQ(controller_->config().openCommand, R"(xdg-open "obsidian://open?path={path_encoded}")");
    // Brings the pane up to date with the new command before the next click, as the clear button
    // is hidden while there is none.
    pane_->controls().flush();
    QTest::mouseClick(named<QAbstractButton>(general, "clearOpenCommand"), Qt::LeftButton);
    // Clearing removes the setting; it does not store a blank command.
    EXPECT_EQ(savedConfig().openCommand, std::nullopt);
    pane_->controls().flush();
    EXPECT_EQ(openWith->text(), "");
}

// Scrolling the pane past a picker or a stepper leaves it (and the settings file) alone; once
// clicked or tabbed to, the control takes the wheel as usual.
TEST_F(General, AControlTakesTheWheelOnlyWithFocus) {
    // Opened here and not through pane(), because the window itself has to be shown and activated:
    // a widget holds keyboard focus only in an active window, and the test turns on focus.
    auto& view = openSettings(0);
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    settle();
    auto& general = *view.findChild<GeneralPane*>();
    // The picker is reached through its label's buddy. The cast gives null if that is not a combo
    // box, which the assertion below catches.
    auto* icon = qobject_cast<QComboBox*>(showing<QLabel>(general, "Tray icon")->buddy());
    auto* backups = named<QSpinBox>(general, "backupsStepper");
    ASSERT_TRUE(icon && backups);
    const AppConfig before = controller_->config();
    // Sends one notch down: 120 is a wheel step in Qt's eighths of a degree, and a negative y
    // scrolls down. The event goes straight to the control, wherever the mouse pointer is.
    const auto wheelDown = [](QWidget* control) {
        const QPointF inside = QRectF(control->rect()).center();
        QWheelEvent event(inside, control->mapToGlobal(inside), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(control, &event);
        settle();
    };

    // Focus is parked on another field first, since the picker or the stepper might hold it
    // already.
    named<QLineEdit>(general, "openWith")->setFocus();
    wheelDown(icon);
    wheelDown(backups);
    EXPECT_EQ(icon->currentIndex(), 0);
    // The file is compared as well as the widget, so a change that was written and then undone on
    // screen would not pass.
    EXPECT_EQ(savedConfig().menuBarIcon, before.menuBarIcon);
    EXPECT_EQ(savedConfig().backupRetentionDays, before.backupRetentionDays);

    icon->setFocus();
    ASSERT_TRUE(icon->hasFocus());
    wheelDown(icon);
    // One notch moves one entry on, from 0 to 1.
    EXPECT_EQ(icon->currentIndex(), 1);
    EXPECT_EQ(savedConfig().menuBarIcon, MenuBarIconStyle::mark);
    backups->setFocus();
    wheelDown(backups);
    // One notch is one step of the arrows: from the default 30 days in steps of 5 this gives 25.
    EXPECT_EQ(savedConfig().backupRetentionDays, before.backupRetentionDays - backups->singleStep());
}

TEST_F(General, LaunchAtLoginShowsTheRequestUntilTheNextRefresh) {
    auto& view = openSettings(0);
    settle();
    auto* toggle = showing<QCheckBox>(view, "Launch Mirelo at login");
    // The autostart folder is looked for below the test's own folder, so the entry can be created
    // and removed without touching the real login settings.
    const auto autostart = dir_ / "xdg-config/autostart";
    ASSERT_FALSE(toggle->isChecked());
    toggle->click();
    EXPECT_TRUE(view.launchAtLogin());
    EXPECT_TRUE(std::filesystem::exists(autostart / "mirelo.desktop"));
    // Here the request and the real state agree, as the entry exists, so reading it again must
    // leave the toggle on.
    view.refreshDeviceState();
    settle();
    EXPECT_TRUE(toggle->isChecked());
    toggle->click();
    EXPECT_FALSE(std::filesystem::exists(autostart / "mirelo.desktop"));

    // The platform refuses (the autostart folder cannot be made): the toggle shows on until
    // the next refresh reads the real state.
    std::filesystem::remove_all(autostart);
    // A regular file now has the folder's name, so no folder can be made there, whatever rights
    // the test runs with. The stream is a temporary and closes at the end of the statement, so the
    // file is in place before the click.
    std::ofstream(autostart) << "not a folder";
    toggle->click();
    settle();
    EXPECT_TRUE(toggle->isChecked());
    // No entry was written, so the real state is off and replaces the request that was still
    // showing.
    view.refreshDeviceState();
    settle();
    EXPECT_FALSE(toggle->isChecked());
}

}  // namespace
}  // namespace mirelo
