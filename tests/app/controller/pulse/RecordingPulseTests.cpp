/*
 * Drives the controller through whole recordings against a live sound daemon and compares what
 * each one leaves behind: the history row, the relaunch marker, the files in the capture folder,
 * the log lines and the state. Each test builds a controller with make(), starts a capture, plays
 * speech or nothing, stops, then waits until the work has ended before it reads the outcome. The
 * checks placed between a stop and that wait cover what the stop must have done by the time it
 * returns. The last suite runs one test body over a table of starts that fail and must leave no
 * row, marker or running capture.
 */
#include "app/controller/pulse/ControllerPulseFixture.h"

#include <fstream>

#include "platform/avfoundation/AVCaptureDevice.h"
#include "platform/foundation/FixedEnvironment.h"

namespace mirelo {
namespace {

using platform::foundation::Url;
using platform::foundation::Uuid;
using testing::AudioTools::probeDuration;
using testing::waitFor;

// GoogleTest names a suite after its fixture class, so this empty subclass gives the plain tests a
// suite of their own, apart from the parameterized one below.
class ControllerRecording : public testing::ControllerOnPulse {};

TEST_F(ControllerRecording, StartAndStopFileTheSpeechThroughThePipeline) {
    auto& controller = make();
    ASSERT_TRUE(start());
    // Copied while the capture runs, because the row, the folder and the wait for filing are all
    // looked up by this id after the stop.
    const Uuid id = *controller.currentRecordID();
    const auto folder = support() / "captures" / id.string();
    const auto since = controller.state().since();
    ASSERT_TRUE(since);
    EXPECT_FALSE(controller.lastError());
    EXPECT_TRUE(controller.levelTimerRunning());

    const auto started = row(id);
    EXPECT_EQ(started.status, RecordingRecord::Status::recording);
    EXPECT_EQ(started.title, plainTitle(false));
    EXPECT_EQ(started.captureDir, folder.string());
    EXPECT_EQ(started.audioPath, (folder / "audio.caf").string());
    EXPECT_FALSE(started.isCall);
    EXPECT_EQ(started.namedFromWindow, false);
    EXPECT_FALSE(started.callKey);
    ASSERT_EQ(controller.recents().size(), 1u);
    const auto marker = controller.relaunch().loadMarker();
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->title, started.title);
    EXPECT_FALSE(marker->isCall);
    EXPECT_TRUE(lines_.contains("startRecording: capturing into " + folder.string()));

    // Spoken text rather than a tone, long enough for the later checks: a peak above 0.05 and more
    // than 2 seconds of audio in the file.
    speak("Good morning everyone, let us look at the numbers for this quarter.");
    controller.stopRecordingAndProcess(false);
    EXPECT_FALSE(controller.recorder());
    EXPECT_FALSE(controller.levelTimerRunning());
    EXPECT_FALSE(controller.relaunch().loadMarker());  // cleared by a final stop at once
    // From here on the filing is over. The three checks before this line ran without waiting, so a
    // stop that cleared the recorder, the level timer or the marker only later would fail them.
    ASSERT_TRUE(settled(id));

    const auto filed = row(id);
    EXPECT_EQ(filed.status, RecordingRecord::Status::completed) << filed.errorText.value_or("");
    EXPECT_EQ(filed.silent, false);
    ASSERT_TRUE(filed.endedAt);
    EXPECT_GE(*filed.endedAt, filed.recordedAt);
    EXPECT_EQ(controller.state(), AppController::State::idle());  // nothing armed
    EXPECT_TRUE(controller.processingJobs().empty());

    const Recording recording = handedOver();
    EXPECT_EQ(recording.audioURL.path(), folder / "audio.caf");
    // A recording that is no call hands over one file only; the separate microphone and system
    // tracks are expected for calls, as the next test checks.
    EXPECT_FALSE(recording.micAudioURL);
    EXPECT_FALSE(recording.systemAudioURL);
    ASSERT_TRUE(recording.peakLevel);
    EXPECT_GT(*recording.peakLevel, 0.05f);
    EXPECT_GT(probeDuration(recording.audioURL.path()), 2.0);

    // The first check is needed for the second to mean anything: with the start found at 0 or
    // later, a greater index for the pipeline's line proves both that it was logged and that it
    // came afterwards.
    const int capturing = lines_.indexOf("startRecording: capturing into");
    const int done = lines_.indexOf("pipeline: done → [");
    EXPECT_GE(capturing, 0);
    EXPECT_GT(done, capturing);
    EXPECT_TRUE(lines_.contains("] routed to ?"));
    EXPECT_FALSE(lines_.contains("empty capture"));
}

TEST_F(ControllerRecording, ACallMixesTheMicrophoneWithTheOtherSide) {
    launchMeetingApp();
    auto& controller = make();
    // Set before the start, since the row's title, its call flag and the marker are all expected
    // to show a call as soon as the capture runs.
    controller.setRecordingIsCall(true);
    ASSERT_TRUE(start());
    const Uuid id = *controller.currentRecordID();
    const auto folder = support() / "captures" / id.string();
    EXPECT_EQ(row(id).title, plainTitle(true));
    EXPECT_TRUE(row(id).isCall);
    EXPECT_TRUE(controller.relaunch().loadMarker()->isCall);
    // Speech played before the other side's audio flows could be missing from the system track, so
    // nothing is spoken until it does.
    ASSERT_TRUE(systemAudioFlows());

    // The two voices go to different devices: this one to the speakers, standing for the other
    // participants, the next to the default target of speak(). That is what lets each track be
    // checked for sound of its own.
    speak("Thanks for joining, can everyone hear me?", testing::PulseDaemon::speakers, "en+f3");
    speak("Yes, loud and clear.");
    controller.stopRecordingAndProcess(false);
    // The call flag and the system capturer are gone as soon as the stop returns, while the mix is
    // still to be filed; a flag left set would make the next recording a call.
    EXPECT_FALSE(controller.recordingIsCall());
    EXPECT_FALSE(controller.systemCapturer());
    ASSERT_TRUE(settled(id));

    const auto filed = row(id);
    EXPECT_EQ(filed.status, RecordingRecord::Status::completed) << filed.errorText.value_or("");
    EXPECT_EQ(filed.audioPath, (folder / "call-mixed.m4a").string());
    // Each track is transcribed from a lasting copy that starts where the microphone does, so
    // the tracks outlive the capture's CAFs, which go once the call is filed.
    const Recording recording = handedOver();
    EXPECT_EQ(recording.audioURL.path(), folder / "call-mixed.m4a");
    ASSERT_TRUE(recording.micAudioURL);
    EXPECT_EQ(recording.micAudioURL->path(), folder / "meeting-mic.m4a");
    ASSERT_TRUE(recording.systemAudioURL);
    EXPECT_EQ(recording.systemAudioURL->path(), folder / "meeting-system.m4a");
    EXPECT_EQ(recording.systemAudioStartOffset, 0.0);
    EXPECT_FALSE(std::filesystem::exists(folder / "audio.caf"));
    EXPECT_FALSE(std::filesystem::exists(folder / "system.caf"));

    // Both voices are in the mix, and each in its own track.
    const double length = probeDuration(folder / "call-mixed.m4a");
    EXPECT_GT(length, 3.0);
    // The level is averaged over the whole length of the mix, so a file that holds only a click or
    // silence stays below 0.01 and fails under its own name.
    for (const char* file : {"call-mixed.m4a", "meeting-mic.m4a", "meeting-system.m4a"}) {
        const auto audio = testing::AudioTools::decodeFirstChannel(folder / file, 16000);
        EXPECT_GT(testing::AudioTools::rms(audio, 16000, 0, length), 0.01) << file;
    }
    EXPECT_TRUE(lines_.contains("call: mixed your mic + the other participants for transcription"));
}

// A call in which only the other side spoke (the microphone muted): it holds sound, so it is
// listed as any call is, under its note's own title, never as "silent mic" nor kept as the
// meeting app's call.
TEST_F(ControllerRecording, ACallHeardOnlyFromTheOtherSideIsListedUnderItsNotesTitle) {
    launchMeetingApp();
    // Only transcription is replaced by a command; classify and persist run natively, so the title
    // checked at the end has passed through the real stages from the note the command writes.
    for (auto& stage : config_.pipeline.stages) {
        if (stage.id == StageID::classify || stage.id == StageID::persist) stage.provider = StageProvider::native();
        if (stage.id != StageID::transcribe) continue;
        ExternalCommand note;
        note.executable = "/bin/sh";
        // The script copies its context and fails the stage if it can't, writes a note whose front
        // matter carries the title, then prints JSON with the note's file URL as the stage's
        // result. The "--" after the first printf keeps the format's leading dashes from being
        // read as options.
        note.arguments = {"-c",
                          "cp \"$MIRELO_CONTEXT_JSON\" \"$CONTEXT_COPY\" || exit 1\n"
                          "note=\"$MIRELO_SCRATCHDIR/transcript.md\"\n"
                          "printf -- '---\\ntitle: \"Budget review\"\\n---\\n\\nThe budget is final.\\n' > \"$note\"\n"
                          "printf '{\"transcriptURL\":\"file://%s\"}\\n' \"$note\"\n"};
        note.environment["CONTEXT_COPY"] = contextCopy().string();
        note.timeoutSeconds = 30;
        stage.provider = StageProvider::externalCommand(note);
    }
    auto& controller = make();
    controller.setRecordingIsCall(true);
    ASSERT_TRUE(start());
    const Uuid id = *controller.currentRecordID();
    EXPECT_EQ(row(id).title, plainTitle(true));
    ASSERT_TRUE(systemAudioFlows());
    speak("Thanks for joining, the budget is final.", testing::PulseDaemon::speakers, "en+f3");
    controller.stopRecordingAndProcess(false);
    // While it is filed, it is not listed as a capture with nothing in it either.
    EXPECT_NE(row(id).silent, true);
    ASSERT_TRUE(settled(id));

    const auto filed = row(id);
    EXPECT_EQ(filed.status, RecordingRecord::Status::completed) << filed.errorText.value_or("");
    // Compared with true rather than false, so that a row in which the flag was never set passes
    // as well.
    EXPECT_NE(filed.silent, true);
    EXPECT_EQ(filed.title, "Budget review");
    ASSERT_EQ(controller.recents().size(), 1u);
    EXPECT_FALSE(controller.recents().front().isEmpty);
    EXPECT_EQ(controller.recents().front().title, "Budget review");
}

TEST_F(ControllerRecording, ASilentCaptureIsMarkedFailedAndNotProcessed) {
    auto& controller = make();
    ASSERT_TRUE(start());
    const Uuid id = *controller.currentRecordID();
    // The capture runs for 600 ms with nothing played, so it is a real recording of silence and
    // not one stopped before it began.
    testing::spin(std::chrono::milliseconds(600));
    controller.stopRecordingAndProcess(false);
    ASSERT_TRUE(settled(id));
    const auto filed = row(id);
    EXPECT_EQ(filed.status, RecordingRecord::Status::failed);
    EXPECT_EQ(filed.errorText, "Nothing was recorded — the mic read silence and no system audio was captured.");
    EXPECT_EQ(filed.silent, true);
    EXPECT_FALSE(std::filesystem::exists(contextCopy()));  // no stage ran
    EXPECT_TRUE(lines_.contains("empty capture: mic silent and no system audio — nothing to transcribe"));
    EXPECT_EQ(controller.state(), AppController::State::idle());
    ASSERT_EQ(controller.recents().size(), 1u);
    // The empty capture stays in the list, marked as empty, and can still be retried although its
    // row is failed.
    EXPECT_TRUE(controller.recents().front().isEmpty);
    EXPECT_TRUE(controller.recents().front().retryable);
}

TEST_F(ControllerRecording, AStopWithNoCaptureChangesNothing) {
    auto& controller = make();
    // The launch's own background work (the quiet update check and the like) ends first.
    ASSERT_TRUE(waitFor([&] { return controller.workInFlight() == 0; }));
    int changes = 0;
    // Connected only after the launch's work has ended, so that each signal counted comes from the
    // two stops below.
    QObject::connect(&controller, &AppController::changed, [&] { ++changes; });
    controller.stopRecordingAndProcess(false);
    // Both kinds of stop are tried, the final one and the one that carries the recording forward,
    // as neither has anything to act on.
    controller.stopRecordingAndProcess(true);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(controller.workInFlight(), 0u);
}

TEST_F(ControllerRecording, AStartWhileCapturingChangesNothing) {
    auto& controller = make();
    ASSERT_TRUE(start());
    const auto id = controller.currentRecordID();
    int changes = 0;
    QObject::connect(&controller, &AppController::changed, [&] { ++changes; });
    controller.startRecording(false, false);
    // A second start might act only later, from the event loop; 200 ms of spinning gives a late
    // change time to be counted.
    testing::spin(std::chrono::milliseconds(200));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(controller.currentRecordID(), id);
    EXPECT_EQ(controller.history().records().size(), 1u);
}

TEST_F(ControllerRecording, AStopThatFailsMarksTheRowAndLeavesTheRecordingState) {
    auto& controller = make();
    ASSERT_TRUE(start());
    const Uuid id = *controller.currentRecordID();
    controller.recorder()->stop();  // the capture is gone under the controller's feet
    controller.stopRecordingAndProcess(false);
    // The error alone isn't enough to wait for: the row and state are read below, so the remaining
    // work must have ended too.
    ASSERT_TRUE(waitFor([&] { return controller.lastError().has_value() && controller.workInFlight() == 0; }));
    // rfind with position 0 can match only at the beginning, so a result of 0 means "starts with".
    // The text after the prefix is left open and printed on failure.
    EXPECT_EQ(controller.lastError()->rfind("Recording could not be saved: ", 0), 0u) << *controller.lastError();
    const auto failed = row(id);
    EXPECT_EQ(failed.status, RecordingRecord::Status::failed);
    ASSERT_TRUE(failed.errorText);
    EXPECT_EQ(failed.errorText->rfind("stop failed: ", 0), 0u) << *failed.errorText;
    EXPECT_EQ(controller.state(), AppController::State::idle());
    EXPECT_FALSE(controller.recorder());
    EXPECT_FALSE(controller.relaunch().loadMarker());
    EXPECT_FALSE(std::filesystem::exists(contextCopy()));
}

// One row of the table. The name does double duty: the test body compares it to choose which
// obstacle to set up, and it becomes the test's suffix, so renaming a row here means changing the
// body too.
struct StartFailure {
    std::string name;
    std::string lastError;  // exact, or the prefix when `prefixOnly`
    bool prefixOnly;
    std::string logLine;
};

class StartFailures : public testing::ControllerOnPulse, public ::testing::WithParamInterface<StartFailure> {
protected:
    // The authorization status is set through a static function and outlasts the test, so it is
    // put back even when an assertion ended the body early; otherwise the "permission" case would
    // deny the microphone to later tests in the process.
    void TearDown() override {
        platform::avfoundation::AVCaptureDevice::setAuthorizationStatusForTesting(
            platform::avfoundation::AVAuthorizationStatus::authorized);
        ControllerOnPulse::TearDown();
    }
    // A member rather than a local, because the options keep only its address and the controller
    // made from them lives on after the test body.
    platform::foundation::FixedEnvironment noInputs_{{"MIRELO_FAKE_INPUTS", ","}};
};

TEST_P(StartFailures, GiveUpWithTheirTextAndLeaveNothingBehind) {
    const auto& c = GetParam();
    auto options = testing::testOptions(dir_.path(), lines_);
    if (c.name == "permission")
        platform::avfoundation::AVCaptureDevice::setAuthorizationStatusForTesting(
            platform::avfoundation::AVAuthorizationStatus::denied);
    if (c.name == "noInput") options.environment = &noInputs_;
    if (c.name == "capturesIsAFile") {
        // The parent folder must exist for the file to be created. The file then occupies the path
        // where the capture folders go, so making a folder beneath it fails.
        std::filesystem::create_directories(support());
        std::ofstream(support() / "captures") << "not a folder";
    }
    auto& controller = make(options);
    // Marks the start as a call so that the last check has something to catch: a failed start has
    // to reset the flag.
    controller.setRecordingIsCall(true);
    controller.startRecording(false, false);
    ASSERT_TRUE(waitFor([&] { return controller.lastError().has_value() && controller.workInFlight() == 0; }));

    if (c.prefixOnly)
        EXPECT_EQ(controller.lastError()->rfind(c.lastError, 0), 0u) << *controller.lastError();
    else
        EXPECT_EQ(*controller.lastError(), c.lastError);
    EXPECT_TRUE(lines_.contains(c.logLine)) << ::testing::PrintToString(lines_.lines());
    EXPECT_EQ(controller.state(), AppController::State::idle());
    EXPECT_FALSE(controller.recorder());
    EXPECT_FALSE(controller.currentRecordID());
    // Unlike a failed stop, which keeps its row and marks it failed, a failed start leaves no row
    // at all.
    EXPECT_TRUE(controller.history().records().empty());
    EXPECT_FALSE(controller.relaunch().loadMarker());
    EXPECT_FALSE(controller.levelTimerRunning());
    EXPECT_FALSE(controller.recordingIsCall());  // a failed call start does not mark the next one
}

// The lambda names each case after its row, which GoogleTest requires to be unique and made of
// letters, digits or underscores. Only the last row matches by prefix, as its message goes on with
// the details of the failure.
INSTANTIATE_TEST_SUITE_P(
    Table, StartFailures,
    ::testing::Values(
        StartFailure{"permission",
                     "Microphone access is off. Allow Mirelo to use the microphone in your desktop's privacy or sound settings.", false,
                     "startRecording: mic not granted (DENIED)"},
        StartFailure{"noInput", "No microphone input device found.", false, "startRecording: no input device"},
        StartFailure{"capturesIsAFile", "Recording could not start: ", true, "startRecording: FAILED — "}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace mirelo
