/*
 * Drives a real VoicesPane over the test bed's controller. A test clicks, types or moves a slider,
 * lets settle() run the event loop so that change announcements become redraws, and then compares
 * three views of the state: the widgets, the controller's live config and config.json read afresh.
 * Two fixtures split the tests by whether remembering voices is off or on when the pane is built.
 * The plain text helpers are tested without a pane.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <cmath>
#include <limits>

#include "app/settings/MeetingReview.h"
#include "app/settings/VoicesGrid.h"
#include "app/settings/VoicesPane.h"
#include "app/settings/detail/PathLabel.h"
#include "app/settings/detail/PaneText.h"
#include "engine/stages/AurivoxDiarizer.h"
#include "support/qt/TestArtefacts.h"
#include "VoicesTestBed.h"

namespace mirelo {
namespace {

class VoicesPaneDefaults : public testing::VoicesTestBed {
protected:
    // Base class members are built before pane_, so controller() and *settings_ already exist when
    // the pane takes references to them.
    VoicesPaneDefaults() : VoicesTestBed(false) {}
    VoicesPane pane_{controller(), *settings_};
};

TEST_F(VoicesPaneDefaults, ShowsTheRoomAndNamingSectionsOnlyUntilVoicesAreRemembered) {
    EXPECT_FALSE(pane_.roomToggle()->isChecked());
    EXPECT_FALSE(pane_.sensitivitySlider()->isEnabled());
    EXPECT_EQ(pane_.sensitivityLabel()->text(), "Using the default (0.75), which leans towards splitting.");
    EXPECT_FALSE(pane_.rememberToggle()->isChecked());
    EXPECT_TRUE(pane_.namingRows()->isHidden());
    EXPECT_EQ(pane_.grid(), nullptr);
    EXPECT_EQ(pane_.review(), nullptr);
    EXPECT_EQ(pane_.agentSection(), nullptr);

    pane_.rememberToggle()->click();
    // The sections are rebuilt by a redraw, not by the click itself, so the event loop has to run
    // before the pane is asked for its grid and review again.
    settle();
    EXPECT_TRUE(controller().config().rememberVoices);
    EXPECT_FALSE(pane_.namingRows()->isHidden());
    ASSERT_NE(pane_.grid(), nullptr);
    ASSERT_NE(pane_.review(), nullptr);
    // The ampersand shows as one: no letter of the heading becomes a shortcut.
    EXPECT_EQ(pane_.reviewSection()->title(), "Review && fix attributions");
    EXPECT_TRUE(QKeySequence::mnemonic(pane_.reviewSection()->title()).isEmpty());
    EXPECT_EQ(pane_.agentSection()->title(), "Maintain with an agent");

    // Off again: the sections go, nothing else changes.
    pane_.rememberToggle()->click();
    settle();
    EXPECT_EQ(pane_.grid(), nullptr);
    EXPECT_TRUE(pane_.namingRows()->isHidden());
    // savedConfig() loads config.json anew, so this proves that the switch reached the disk and
    // not just the controller's copy.
    EXPECT_TRUE(savedConfig().rememberVoices == false);
}

// Voices heard while naming was off (or left from an earlier run) wait in the store: switching
// naming on shows them at once, switching it off takes them away at once.
TEST_F(VoicesPaneDefaults, SwitchingNamingOnShowsTheVoicesAlreadyWaiting) {
    // Two clearly different voices: the dot product of their vectors is 0.9×0 + 0.1×0.2 + 0×0.9 =
    // 0.02. Both are expected to wait as entries of their own.
    speakers().suggest("", "Speaker 2", {0.9f, 0.1f, 0.0f}, "Weekly sync");
    speakers().suggest("Ada", "Speaker 3", {0.0f, 0.2f, 0.9f}, "Weekly sync");
    controller().refreshVoiceSuggestions();
    // Even after a refresh the controller reports none while naming is off, although the store has
    // just been given two.
    EXPECT_TRUE(controller().voiceSuggestions().empty());

    pane_.rememberToggle()->click();
    settle();
    EXPECT_EQ(controller().voiceSuggestions().size(), 2u);
    ASSERT_NE(pane_.grid(), nullptr);
    EXPECT_EQ(pane_.grid()->pendingGrid()->itemCount(), 2);
    EXPECT_FALSE(pane_.grid()->pendingGrid()->isHidden());

    pane_.rememberToggle()->click();
    settle();
    EXPECT_TRUE(controller().voiceSuggestions().empty());
}

TEST_F(VoicesPaneDefaults, TheRoomToggleEnablesTheSliderWhoseValueOutlivesIt) {
    pane_.roomToggle()->click();
    settle();
    ASSERT_TRUE(pane_.sensitivitySlider()->isEnabled());
    // The slider counts in hundredths, so position 68 is saved as 0.68.
    pane_.sensitivitySlider()->setValue(68);
    settle();
    EXPECT_DOUBLE_EQ(savedConfig().roomVoiceSensitivity, 0.68);
    EXPECT_EQ(pane_.sensitivityLabel()->text(), "At 0.68 — small changes matter a lot here.");

    pane_.roomToggle()->click();
    settle();
    EXPECT_FALSE(pane_.sensitivitySlider()->isEnabled());
    // Switching the room off disables the slider but keeps the number, so switching it on again
    // need not start from the default.
    EXPECT_DOUBLE_EQ(savedConfig().roomVoiceSensitivity, 0.68);
    EXPECT_FALSE(pane_.sensitivityLabel()->isHidden());
}

TEST(VoicesPaneText, SensitivityLineTakesTheStoredValueOrTheDefault) {
    // A value above zero is printed with two decimals, so 0.9 reads "0.90". Zero and negative
    // values mean that nothing was chosen and give the default line.
    const std::pair<double, const char*> cases[] = {
        {0.62, "At 0.62 — small changes matter a lot here."},
        {0.9, "At 0.90 — small changes matter a lot here."},  // outside the slider: as stored
        {0, "Using the default (0.75), which leans towards splitting."},
        {-1, "Using the default (0.75), which leans towards splitting."},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(VoicesPane::sensitivityLine(value), text) << value;
}

TEST(VoicesPaneText, PercentagesAreTruncatedAndSoundForAnyValue) {
    // The product is cut, not rounded: 0.29 × 100 is 28.999… in binary floating point and gives
    // 28%, while 0.55 × 100 lands just above 55 and gives 55%. NaN, infinity and 1e300 have no
    // integer to be cut to, and converting them would be undefined, so they show a dash.
    const std::pair<double, const char*> cases[] = {
        {0.65, "65%"},
        {0.58, "57%"},  // 0.58 × 100 is just below 58
        {0.29, "28%"},
        {0.55, "55%"},
        {0.9, "90%"},
        {std::numeric_limits<double>::quiet_NaN(), "—%"},
        {std::numeric_limits<double>::infinity(), "—%"},
        {1e300, "—%"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(detail::wholePercent(value), text) << value;
}

class VoicesPaneRemembering : public testing::VoicesTestBed {
protected:
    // The bed's default applies here, so naming is already on when the pane is built.
    VoicesPane pane_{controller(), *settings_};
};

TEST_F(VoicesPaneRemembering, TheOrganisationIsSavedAtEachKeystrokeAndMayBeCleared) {
    // No settle() comes between the keys and the check: the save has to happen while the keystroke
    // is handled, not in a later redraw.
    QTest::keyClicks(pane_.organisationField(), "Ac");
    EXPECT_EQ(savedConfig().homeOrganization, "Ac");
    QTest::keyClicks(pane_.organisationField(), "me ");
    EXPECT_EQ(savedConfig().homeOrganization, "Acme ");  // as typed
    settle();
    // The redraw must leave the trailing space in the field. Trimming it there would swallow the
    // space a user types between two words.
    EXPECT_EQ(pane_.organisationField()->text(), "Acme ");

    pane_.organisationField()->selectAll();
    QTest::keyClick(pane_.organisationField(), Qt::Key_Delete);
    EXPECT_EQ(savedConfig().homeOrganization, "");
}

TEST_F(VoicesPaneRemembering, TheMatchThresholdShowsItsTruncatedPercentage) {
    AppConfig config = controller().config();
    config.nameMatchConfidence = 0.58;
    // The change comes through the controller instead of the slider, so the label has to follow a
    // config that was altered elsewhere.
    controller().setConfig(config);
    settle();
    EXPECT_EQ(pane_.confidenceLabel()->text(), "57%");
    // This slider counts in ten-thousandths: 7000 is saved as 0.7.
    pane_.confidenceSlider()->setValue(7000);
    EXPECT_DOUBLE_EQ(savedConfig().nameMatchConfidence, 0.7);
}

TEST_F(VoicesPaneRemembering, CopyPathPutsTheVoiceFilePathAloneOnTheClipboard) {
    // Known other text goes in first, so the match below can't come from what the clipboard held
    // before.
    QGuiApplication::clipboard()->setText("something else");
    pane_.copyPathButton()->click();

    // The app's own voice file (its folder is settled once per process).
    const QString expected = QString::fromStdString(AurivoxDiarizer::profilesURL().string());
    EXPECT_TRUE(expected.endsWith("/Mirelo/speakers.json"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->formats(), QStringList{"text/plain"});
    // The cast is unchecked: it holds as long as the pane builds this label as a PathLabel.
    EXPECT_EQ(static_cast<detail::PathLabel*>(pane_.profilePathLabel())->fullText(), expected);
}

TEST_F(VoicesPaneRemembering, DrawsAllItsSections) {
    pane_.resize(600, 900);
    pane_.show();
    settle();
    test::TestArtefacts::keep(pane_, "settings-voices", "voices-pane");
}

}  // namespace
}  // namespace mirelo
