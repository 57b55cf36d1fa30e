#include "app/capture/pulse/PulseFixture.h"

#include "app/capture/CallDetector.h"
#include "app/capture/MeetingDetector.h"
#include "platform/appkit/NSWorkspace.h"
#include "support/AudioTools.h"
#include "support/ManualTimerSource.h"
#include "support/ScopedEnv.h"
#include "support/ScriptedExecutor.h"

namespace mirelo {
namespace {

using testing::PulseDaemon;

class Calls : public testing::PulseFixture {
protected:
    void SetUp() override {
        detector.onCallStarted = [this](const std::string& name) { started.push_back(name); };
        detector.onCallEnded = [this] { ++ended; };
    }

    testing::ScriptedExecutor owner;
    testing::ManualTimerSource timers;
    CallDetector detector{std::chrono::seconds(2), owner.executor(), timers};

    // One tick of the poll timer, and the poll it posts.
    void tick() {
        timers.tick();
        owner.drain();
    }
    std::vector<std::string> started;
    int ended = 0;
};

TEST_F(Calls, AMeetingAppRecordingTheMicrophoneIsACallUntilTheSecondEmptyPoll) {
    auto zoom = daemon_.holdStream("zoom");
    EXPECT_EQ(CallDetector::meetingAppUsingInput(), "Zoom");
    EXPECT_EQ(CallDetector::meetingAppDeviceUIDs(), (std::vector<std::string>{"mic"}));

    detector.start();
    owner.drain();  // the immediate first poll
    tick();
    tick();
    EXPECT_EQ(started, (std::vector<std::string>{"Zoom"}));

    zoom->terminate();
    ASSERT_TRUE(PulseDaemon::waitFor([&] { return daemon_.sourceOutputCount() == 0; }));
    tick();
    EXPECT_EQ(ended, 0);
    tick();
    EXPECT_EQ(ended, 1);
    tick();
    EXPECT_EQ(ended, 1);
}

// A call is its app's: another meeting app recording beside it changes nothing, and when it is
// left holding the microphone, that is the next call, at that poll.
TEST_F(Calls, AnotherMeetingAppLeftHoldingTheMicrophoneIsTheNextCall) {
    auto zoom = daemon_.holdStream("zoom");
    detector.start();
    owner.drain();
    auto chromium = daemon_.holdStream("chromium");
    EXPECT_EQ(CallDetector::meetingAppsUsingInput(), (std::vector<std::string>{"Zoom", "Google Meet (Chrome)"}));
    tick();
    tick();
    EXPECT_EQ(started, (std::vector<std::string>{"Zoom"}));
    EXPECT_EQ(ended, 0);

    zoom->terminate();
    ASSERT_TRUE(PulseDaemon::waitFor([&] { return daemon_.sourceOutputCount() == 1; }));
    tick();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(started, (std::vector<std::string>{"Zoom", "Google Meet (Chrome)"}));
    EXPECT_EQ(detector.callApp(), "Google Meet (Chrome)");

    chromium->terminate();
    ASSERT_TRUE(PulseDaemon::waitFor([&] { return daemon_.sourceOutputCount() == 0; }));
    tick();
    tick();
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(started.size(), 2u);
}

// A call begun before the detector was made goes on only while its app records: asked of the
// server at once.
TEST_F(Calls, ACallFromBeforeGoesOnOnlyWhileItsAppHoldsTheMicrophone) {
    EXPECT_EQ(CallDetector::meetingAppsUsingInput(), std::vector<std::string>{});
    EXPECT_EQ(detector.resume("Zoom"), CallDetector::Resumed::ended);
    auto chromium = daemon_.holdStream("chromium");
    EXPECT_EQ(detector.resume("Zoom"), CallDetector::Resumed::ended);
    EXPECT_FALSE(detector.inCall());
    auto zoom = daemon_.holdStream("zoom");
    EXPECT_EQ(detector.resume("Zoom"), CallDetector::Resumed::goesOn);
    EXPECT_EQ(detector.callApp(), "Zoom");
    {
        const testing::ScopedEnv nowhere("PULSE_SERVER", "unix:" + (dir_ / "no-server").string());
        EXPECT_EQ(CallDetector::meetingAppsUsingInput(), std::nullopt);
        EXPECT_EQ(detector.resume("Zoom"), CallDetector::Resumed::unknown);
    }
    detector.start();
    owner.drain();
    EXPECT_TRUE(started.empty());  // the call was taken up, not begun
    zoom->terminate();
    ASSERT_TRUE(PulseDaemon::waitFor([&] { return daemon_.sourceOutputCount() == 1; }));
    tick();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(started, (std::vector<std::string>{"Google Meet (Chrome)"}));
    chromium->terminate();
}

TEST_F(Calls, OtherProgramsRecordingAreNoCall) {
    auto recorder = daemon_.holdStream("parec");
    EXPECT_EQ(CallDetector::meetingAppUsingInput(), std::nullopt);
    EXPECT_TRUE(CallDetector::meetingAppDeviceUIDs().empty());
    recorder->terminate();
}

TEST_F(Calls, ACorkedStreamDoesNotCount) {
    auto zoom = launchZoom({"--stream", "corked"});
    ASSERT_TRUE(PulseDaemon::waitFor([&] { return daemon_.sourceOutputCount() == 1; }));
    EXPECT_EQ(CallDetector::meetingAppUsingInput(), std::nullopt);
    zoom->terminate();

    auto live = launchZoom({"--stream", "running"});
    ASSERT_TRUE(PulseDaemon::waitFor([&] { return CallDetector::meetingAppUsingInput() == "Zoom"; }));
    live->terminate();
}

TEST_F(Calls, RunningMeetingAppsPreferTheDedicatedApp) {
    // A copy of a harmless program named like the browser.
    const auto chrome = dir_ / "chrome";
    std::filesystem::copy_file("/bin/sleep", chrome);
    platform::foundation::ChildProcess::Launch launch;
    launch.executable = chrome;
    launch.arguments = {"30"};
    auto browser = platform::foundation::ChildProcess::launch(launch, [](auto) {});
    // Tests running beside this one may start zoom helpers of their own, so only the
    // browser's presence is checked before this test starts its own.
    ASSERT_TRUE(PulseDaemon::waitFor([] {
        for (const auto& app : platform::appkit::NSWorkspace::runningApplications())
            if (app.bundleIdentifier == "com.google.Chrome") return true;
        return false;
    }));

    auto zoom = launchZoom({});
    ASSERT_TRUE(PulseDaemon::waitFor([] { return MeetingDetector::runningMeetingApp() == "Zoom"; }));
    // Running is not recording.
    EXPECT_EQ(CallDetector::meetingAppUsingInput(), std::nullopt);
    zoom->terminate();
    browser->terminate();
}

}  // namespace
}  // namespace mirelo
