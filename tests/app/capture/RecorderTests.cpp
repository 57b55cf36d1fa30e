/*
 * Covers a recorder's failure paths, the microphone permission check and the rule for when a
 * microphone counts as in use, none of which needs a real device here. The recorder is given a
 * device that no server can supply, so a start gets as far as reading the input format and then
 * throws. Permission is staged through static setters on AVCaptureDevice, whose state outlives a
 * single test and has to be put back. The in-use rule receives its streams and its own-process
 * test as plain arguments.
 */
#include "app/capture/Recorder.h"

#include <gtest/gtest.h>

#include "app/capture/MicActivityWatcher.h"
#include "platform/avfoundation/AVCaptureDevice.h"
#include "support/LogTail.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace mirelo {
namespace {

using platform::avfoundation::AVAuthorizationStatus;
using platform::avfoundation::AVCaptureDevice;
using platform::foundation::Url;

// Member order matters: the log capture and PULSE_SERVER are set up before the recorder is
// constructed, and are destroyed after it.
struct NoServerRecorder : ::testing::Test {
    testing::LogTail log;
    testing::ScopedEnv server{"PULSE_SERVER", "unix:/nonexistent/mirelo-test/native"};
    testing::TempDir dir;
    Recorder recorder{AudioInputDevice{"mic-a", "Desk Mic", 0}, false, false};
};

TEST_F(NoServerRecorder, StoppingWithoutAStartIsNotRecording) {
    try {
        recorder.stop();
        // Reached when nothing is thrown. An exception of another type passes the catch below, and
        // gtest reports it as a failure too.
        FAIL() << "stop() returned";
    } catch (const RecorderError& error) {
        EXPECT_EQ(error.kind(), RecorderError::Kind::notRecording);
        EXPECT_EQ(error.description(), "not recording");
    }
}

TEST_F(NoServerRecorder, WithoutAnInputTheStartFailsAfterMakingTheFolder) {
    const auto folder = Url::fileURL(dir / "captures" / "one", true);
    try {
        recorder.start(folder);
        FAIL() << "start() returned";
    } catch (const RecorderError& error) {
        EXPECT_EQ(error.kind(), RecorderError::Kind::engineStart);
        EXPECT_STREQ(error.what(), "engine failed to start: selected device reports no channels");
    }
    // The folder is made before the input is examined, so it remains after the failed start, while
    // no audio file has been created in it.
    EXPECT_TRUE(std::filesystem::is_directory(dir / "captures" / "one"));
    EXPECT_FALSE(std::filesystem::exists(dir / "captures" / "one" / "audio.caf"));
    EXPECT_FALSE(recorder.isRecording());
    // The text stops at the opening bracket, leaving the status number free. Failing to select the
    // device does not end the start by itself: the format line is logged too, and the error names
    // the missing channels.
    EXPECT_TRUE(log.contains("recorder: ⚠️ could not select device 'Desk Mic' (status "));
    EXPECT_TRUE(log.contains("recorder: device='Desk Mic' uid=mic-a format=0Hz 0ch mic auth=authorized"));
}

TEST(RecorderError, Descriptions) {
    EXPECT_STREQ(RecorderError::engineStart("boom").what(), "engine failed to start: boom");
    EXPECT_STREQ(RecorderError::alreadyRecording().what(), "already recording");
    EXPECT_STREQ(RecorderError::noInputDevice().what(), "no usable input device found");
}

TEST_F(NoServerRecorder, MergesWindowTitlesOnceEachInOrder) {
    recorder.mergeWindowTitles({"A", "B"});
    // B is already known and keeps its first position, so just C is appended.
    recorder.mergeWindowTitles({"B", "C"});
    EXPECT_EQ(recorder.windowTitles(), (std::vector<std::string>{"A", "B", "C"}));
}

struct MicAccess : ::testing::Test {
    // Without this, the denied status left by the test would reach later tests in the same
    // process, such as one expecting auth=authorized in the log.
    void TearDown() override {
        AVCaptureDevice::setAuthorizationStatusForTesting(AVAuthorizationStatus::authorized);
        AVCaptureDevice::setRequestAnswerForTesting(true);
    }
};

TEST_F(MicAccess, FollowsTheAuthorisation) {
    EXPECT_TRUE(Recorder::ensureMicAccess());  // Linux has no microphone permission
    // The counter is shared by the process, so the checks compare against this starting value and
    // not against zero.
    const int prompts = AVCaptureDevice::promptCountForTesting();
    AVCaptureDevice::setAuthorizationStatusForTesting(AVAuthorizationStatus::denied);
    EXPECT_FALSE(Recorder::ensureMicAccess());
    AVCaptureDevice::setAuthorizationStatusForTesting(AVAuthorizationStatus::restricted);
    EXPECT_FALSE(Recorder::ensureMicAccess());
    EXPECT_EQ(AVCaptureDevice::promptCountForTesting(), prompts);  // refused without asking

    AVCaptureDevice::setAuthorizationStatusForTesting(AVAuthorizationStatus::notDetermined);
    AVCaptureDevice::setRequestAnswerForTesting(false);
    EXPECT_FALSE(Recorder::ensureMicAccess());
    // An undetermined status is the case that prompts. The refusal is then stored as denied, a
    // status that is turned down without another prompt.
    EXPECT_EQ(AVCaptureDevice::promptCountForTesting(), prompts + 1);
    EXPECT_EQ(AVCaptureDevice::authorizationStatus(platform::avfoundation::AVMediaTypeAudio),
              AVAuthorizationStatus::denied);
}

TEST(MicActivityWatcher, OnlyOtherProcessesUncorkedStreamsCount) {
    using platform::coreaudio::PulseSourceOutput;
    // Process 100 plays this program. Each stream below lists its index, source, corked flag,
    // binary and process id.
    const auto me = [](int processId) { return processId == 100; };
    EXPECT_TRUE(MicActivityWatcher::runningSomewhere(3, {{1, 3, false, "parec", 200}}, me));
    // A stream without a process id cannot be matched to this program, so it counts as someone
    // else's.
    EXPECT_TRUE(MicActivityWatcher::runningSomewhere(3, {{1, 3, false, "parec", std::nullopt}}, me));
    EXPECT_FALSE(MicActivityWatcher::runningSomewhere(3, {{1, 3, false, "mirelo", 100}}, me));
    EXPECT_FALSE(MicActivityWatcher::runningSomewhere(3, {{1, 3, true, "zoom", 200}}, me));
    EXPECT_FALSE(MicActivityWatcher::runningSomewhere(3, {{1, 4, false, "zoom", 200}}, me));
    EXPECT_FALSE(MicActivityWatcher::runningSomewhere(3, {}, me));
}

}  // namespace
}  // namespace mirelo
