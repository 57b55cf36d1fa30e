// The popover's children by state, its header, record controls, running jobs and footer.
#include <QCheckBox>
#include <QLabel>
#include <QTest>

#include "app/menubar/popover/LevelBarsView.h"
#include "app/menubar/popover/PopoverFixture.h"
#include "app/menubar/popover/detail/ActivitySpinner.h"
#include "app/menubar/popover/detail/DisclosureGroup.h"
#include "app/menubar/popover/detail/LineLimitedLabel.h"
#include "app/menubar/popover/detail/RoundedPanel.h"
#include "app/menubar/popover/detail/RowButton.h"
#include "app/menubar/popover/detail/SymbolPixmap.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/FixedEnvironment.h"
#include "support/qt/TestArtefacts.h"

namespace mirelo::testing {
namespace {

using platform::foundation::Date;
using platform::foundation::FileIO;
using platform::foundation::Uuid;
using Names = std::vector<std::string>;

// The tests put the real controller into a state, then read the popover's widgets by object name.
// Jobs, recents and settings go in through the controller, so each check covers the way from its
// change to the redraw. sections() and shows() redraw before they look, but child() does not: a
// test that reads a text straight after a change has to call settle() first.
class PopoverLayout : public PopoverTest {
protected:
    // The row goes straight into the history, so the controller has to refresh its recents before
    // the popover can show it. The random id makes each call add a row instead of replacing an
    // earlier one.
    void addRecent(const std::string& title) {
        RecordingRecord row;
        row.id = Uuid::random();
        row.title = title;
        row.recordedAt = Date::now();
        row.status = RecordingRecord::Status::completed;
        controller().history().upsert(row);
        controller().refreshRecents();
    }
    // The live note the "Open live transcript" button opens.
    void writeLiveNote() { FileIO::write(dir_ / "support" / "live.md", "# Live\n"); }
    // Changes a copy of the current settings, so whatever a test has set before stays as it is.
    void enableOverlay() {
        changeConfig([](AppConfig& c) { c.overlay.enabled = true; });
    }
    // Icons are compared by the name kept in their "symbol" property, which says more in a failure
    // than pixels would.
    std::string symbolOf(const char* name) { return child<QLabel>(name).property("symbol").toString().toStdString(); }
};

// Both dividers carry the same object name, so the list holds it twice. Recents, jobs, notices and
// the error line have nothing to show here and must not appear, not even as empty sections.
TEST_F(PopoverLayout, IdleShowsOnlyTheFrame) {
    make();
    EXPECT_EQ(sections(), (Names{"header", "divider", "recordControls", "divider", "footer"}));
    EXPECT_EQ(child<QLabel>("status").text().toStdString(), "Idle");
    EXPECT_EQ(symbolOf("stateIcon"), "mic.slash");
    EXPECT_EQ(child<QPushButton>("recordButton").text().toStdString(), "Start recording");
    EXPECT_EQ(view().width(), 320);
}

// Speaker separation asked for without its models in the cache: the popover says which bundles
// are missing and where, at any time, and the log says it once; the bundles in place, it goes.
TEST_F(PopoverLayout, MissingDiarizerModelsShowWhySpeakerSeparationIsOff) {
    // Set before make(), so that the controller looks for models in the test's own folder and not
    // in one where the user may have them installed.
    const ScopedEnv data("XDG_DATA_HOME", (dir_ / "xdg-data").string());
    make();
    EXPECT_FALSE(shows("speakerSeparationNotice"));  // nothing asks for it
    // Remembering voices is what asks for speaker separation here. Until this change the missing
    // models are no reason for a notice.
    changeConfig([](AppConfig& c) { c.rememberVoices = true; });
    ASSERT_TRUE(shows("speakerSeparationNotice"));
    const std::string folder = (dir_ / "xdg-data/Aurivox/Models/speaker-diarization").string();
    const std::string status = "Speaker separation is off: pyannote_segmentation.mlmodelc and wespeaker_v2.mlmodelc "
                               "missing from " + folder +
                               " (each needs model.onnx and metadata.json; the hub's Core ML bundles cannot run here)";
    // The notice may hold several labels, so the texts of all of them are gathered and one has to
    // equal the status exactly. On failure the joined list shows what was there instead.
    QStringList shown;
    for (const QLabel* label : child<QWidget>("speakerSeparationNotice").findChildren<QLabel*>())
        shown << label->text();
    EXPECT_TRUE(shown.contains(QString::fromStdString(status))) << shown.join("|").toStdString();
    // A change that has nothing to do with voices: it makes the controller take in settings again
    // while the models are still missing, and the log line must not be written a second time.
    changeConfig([](AppConfig& c) { c.recentsLimit = 3; });
    EXPECT_EQ(lines_.count("diarize: " + status), 1);

    for (const char* bundle : {"pyannote_segmentation.mlmodelc", "wespeaker_v2.mlmodelc"}) {
        std::filesystem::create_directories(std::filesystem::path(folder) / bundle);
        platform::foundation::FileIO::write(std::filesystem::path(folder) / bundle / "model.onnx", "x");
    }
    // Creating files tells the controller nothing, so another settings change follows. The limit
    // goes from 3 to 4 because setting 3 again would change nothing.
    changeConfig([](AppConfig& c) { c.recentsLimit = 4; });
    EXPECT_FALSE(shows("speakerSeparationNotice"));
}

TEST_F(PopoverLayout, ArmedWithAJobRecentsAndAnErrorKeepsTheOrder) {
    make();
    controller().poseForCapture(CapturePose::watching);
    // Notices belong to a recording: none of them shows while armed, whatever their flags.
    writeLiveNote();
    enableOverlay();
    // The job is begun and never ended in this test, so the processing section is certain to be
    // there when the order is read.
    controller().beginProcessingJob(Uuid::random(), "Weekly sync");
    addRecent("Design review");
    // Taking away the note written above is what makes the next call end in an error.
    std::filesystem::remove(dir_ / "support" / "live.md");
    controller().openLiveTranscript();  // no live note: the error line
    // The job comes directly under the record controls, before the second divider. The error line
    // comes after the recents and just above the footer.
    EXPECT_EQ(sections(), (Names{"header", "divider", "recordControls", "processing", "divider", "recents", "error",
                                 "footer"}));
    EXPECT_EQ(child<QLabel>("status").text().toStdString(), "Watching for meetings");
    EXPECT_EQ(symbolOf("stateIcon"), "mic");
    EXPECT_EQ(child<QPushButton>("recordButton").text().toStdString(), "Start recording");
    EXPECT_EQ(child<popover::LineLimitedLabel>("errorText").text().toStdString(),
              "No live transcript yet \u2014 it appears a few seconds into a recording.");
}

TEST_F(PopoverLayout, RecordingShowsLevelsNoticesAndTheStopButton) {
    make();
    writeLiveNote();
    enableOverlay();
    controller().poseForCapture(CapturePose::recording);
    // Both notices need more than the recording: one has the live note written above, the other
    // the overlay switched on in the settings.
    EXPECT_EQ(sections(), (Names{"header", "divider", "recordControls", "liveTranscript", "overlayButton", "divider",
                                 "footer"}));
    // The level bars take the place of the state icon inside the header, so sections() cannot tell
    // them apart and each is asked for by name.
    EXPECT_TRUE(shows("levelBars"));
    EXPECT_FALSE(shows("stateIcon"));
    EXPECT_TRUE(view().levelTimerActive());
    EXPECT_EQ(child<LevelBarsView>("levelBars").levels(), controller().levels());
    // 11:16 is 676 seconds, a running time that comes with the pose, so the test does not have to
    // wait for it.
    EXPECT_EQ(child<QLabel>("status").text().toStdString(), "Recording 11:16");
    EXPECT_EQ(child<QLabel>("status").palette().color(QPalette::WindowText), controller().recordingColor());
    auto& record = child<QPushButton>("recordButton");
    // Qt takes a single "&" in a button's text as the mark of a shortcut key, so a visible one is
    // written "&&". Folding the pair compares the text as the user reads it.
    EXPECT_EQ(record.text().replace("&&", "&").toStdString(), "Stop & process");
    EXPECT_EQ(record.property("symbol").toString().toStdString(), "stop.circle");
    auto& overlay = child<QPushButton>("overlayButton");
    EXPECT_EQ(overlay.text().toStdString(), "Show overlay");
    EXPECT_EQ(overlay.property("symbol").toString().toStdString(), "rectangle");
    QTest::qWait(120);  // the bars glide to their levels
    EXPECT_FALSE(test::TestArtefacts::keep(view(), "popover", "recording").isEmpty());

    // Leaving the recording takes the meter, its schedule and the notices away.
    controller().poseForCapture(CapturePose::watching);
    // The live note and the overlay setting are still in place, so it is the change of state alone
    // that removes the two notices.
    EXPECT_EQ(sections(), (Names{"header", "divider", "recordControls", "divider", "footer"}));
    EXPECT_FALSE(view().levelTimerActive());
    EXPECT_EQ(child<QPushButton>("recordButton").text().toStdString(), "Start recording");
}

// "Open live transcript" with no program to open the note: the popover says so.
TEST_F(PopoverLayout, OpeningTheLiveTranscriptWithoutAnOpenerSaysSo) {
    // A copy of the process's environment in which only PATH differs. It names a folder that is
    // never created, so xdg-open cannot be found even on a machine that has it, and the process's
    // own PATH stays as it was.
    platform::foundation::FixedEnvironment env(platform::foundation::Environment::process().all());
    env.set("PATH", (dir_ / "empty-path").string());
    auto options = testOptions(dir_.path(), lines_);
    options.environment = &env;
    make(std::move(options));
    writeLiveNote();
    controller().poseForCapture(CapturePose::recording);
    // The click needs the button, and the button needs both the note and the recording. Stopping
    // here keeps a missing button from looking like a wrong error text.
    ASSERT_TRUE(shows("liveTranscript"));
    click("liveTranscript");
    ASSERT_TRUE(shows("error"));
    EXPECT_EQ(child<popover::LineLimitedLabel>("errorText").text().toStdString(),
              "Couldn't open live.md: there is no program to open it with (xdg-open is not installed).");
}

TEST_F(PopoverLayout, AutoSwitchSavesTheSettingAndArms) {
    make();
    // The reference is used again after redraws, so the test also relies on the popover updating
    // this checkbox instead of building a new one.
    auto& autoSwitch = child<QCheckBox>("autoSwitch");
    EXPECT_FALSE(autoSwitch.isChecked());
    EXPECT_EQ(autoSwitch.toolTip().toStdString(), "Automatically record when the microphone goes live");
    autoSwitch.click();
    EXPECT_TRUE(controller().config().autoRecordOnMicActivation);
    // A fresh ConfigStore reads the file from disk, which shows that the setting was saved and not
    // only changed in memory.
    EXPECT_TRUE(ConfigStore(dir_ / "config.json").load().autoRecordOnMicActivation);
    EXPECT_EQ(controller().state(), ControllerState::armed());
    // The redraw sets the box from the settings, so a check after it shows that they agree with
    // the click.
    settle();
    EXPECT_TRUE(autoSwitch.isChecked());

    // Off during a recording: the setting changes, the recording goes on.
    controller().poseForCapture(CapturePose::recording);
    // The whole state is kept for comparison, so a recording that was stopped and begun again with
    // another start would not pass for the same one.
    const ControllerState recording = controller().state();
    autoSwitch.click();
    EXPECT_FALSE(ConfigStore(dir_ / "config.json").load().autoRecordOnMicActivation);
    EXPECT_EQ(controller().state(), recording);
}

TEST_F(PopoverLayout, FooterOpensTheWindowsAndQuits) {
    make();
    // Not installed yet: the buttons do nothing, the selection is still cleared.
    controller().setSelectedRecordID(Uuid::random());
    click("settingsButton");
    click("recordingsButton");
    EXPECT_TRUE(controller().selectedRecordIDs().empty());

    int settingsOpened = 0;
    std::vector<std::optional<Uuid>> recordingsOpened;
    controller().onOpenSettings = [&] { ++settingsOpened; };
    // The footer asks for the window without a record, so the handler must get nullopt. A click on
    // a recent row passes that row's id instead.
    controller().onOpenRecordings = [&](std::optional<Uuid> id) { recordingsOpened.push_back(id); };
    // Selected anew because the first click has already cleared it. This time the handler is
    // installed as well.
    controller().setSelectedRecordID(Uuid::random());
    click("settingsButton");
    click("recordingsButton");
    EXPECT_EQ(settingsOpened, 1);
    EXPECT_EQ(recordingsOpened, (std::vector<std::optional<Uuid>>{std::nullopt}));
    EXPECT_TRUE(controller().selectedRecordIDs().empty());
    // quits_ is raised by the callback that make() hands to the view. Neither of the other two
    // buttons may reach it.
    EXPECT_EQ(quits_, 0);
    click("quitButton");
    EXPECT_EQ(quits_, 1);
}

TEST_F(PopoverLayout, JobsTickOnlyWhileTheyRun) {
    make();
    EXPECT_FALSE(view().jobsTimerActive());
    // A typed note is a real processing run; its sorting script waits for a gate, so the job
    // stays until the test opens it.
    const auto gate = dir_ / "gate";
    RoutingConfig routing = controller().routing();
    routing.mode = RoutingConfig::Mode::script;
    ExternalCommand script;
    script.executable = "/bin/sh";
    // The shell polls every 20 ms until the gate file exists, then prints the folder that routing
    // is to use. The path travels in the GATE variable, so it needs no quoting inside the script.
    script.arguments = {"-c", "while [ ! -e \"$GATE\" ]; do sleep 0.02; done; echo mirelo/"};
    script.environment["GATE"] = gate.string();
    // Ends the wait if the gate never opens, for instance when a check before it stops the test.
    script.timeoutSeconds = 30;
    routing.script = script;
    controller().setRouting(routing);
    controller().saveNote("Groceries", "milk");
    // Saving returns before the job is listed, so the test waits for it and only then redraws.
    ASSERT_TRUE(waitFor([&] { return !controller().processingJobs().empty(); }));
    settle();
    EXPECT_TRUE(shows("processing"));
    EXPECT_TRUE(view().jobsTimerActive());
    EXPECT_EQ(child<popover::LineLimitedLabel>("jobTitle").text().toStdString(), "Groceries");
    const std::string detail = child<QLabel>("jobDetail").text().toStdString();
    // The stage before the dot is left open, as it depends on how far the run has come. " · 0:0"
    // fits 0:00 to 0:09, which leaves a slow machine some seconds.
    EXPECT_NE(detail.find(" \u00b7 0:0"), std::string::npos) << detail;

    // The script only tests whether the file exists, so empty content is enough.
    FileIO::write(gate, "");
    ASSERT_TRUE(waitFor([&] { return controller().processingJobs().empty(); }));
    settle();
    EXPECT_FALSE(shows("processing"));
    // With the last job gone there is no running time left to update, so the timer has to stop
    // along with the section.
    EXPECT_FALSE(view().jobsTimerActive());
}

TEST_F(PopoverLayout, JobRowsShowStageAndRunningTime) {
    make();
    const Uuid a = Uuid::random(), b = Uuid::random();
    controller().beginProcessingJob(a, "Weekly sync");
    controller().beginProcessingJob(b, "Design review");
    // Only the second job is given a stage. The first shows that a job without one reads
    // "Starting", and that a stage reaches the row of its own job and no other.
    controller().noteProcessingStage(b, "Transcribing");
    settle();
    const auto rows = child<QWidget>("processing").findChildren<QLabel*>(QStringLiteral("jobDetail"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->text().toStdString(), "Starting \u00b7 0:00");
    EXPECT_EQ(rows[1]->text().toStdString(), "Transcribing \u00b7 0:00");
}

}  // namespace
}  // namespace mirelo::testing
