#include "app/capture/CallDetector.h"

#include <gtest/gtest.h>

#include <deque>

#include "app/capture/ManualLoop.h"
#include "app/capture/MeetingDetector.h"

namespace mirelo {
namespace {

using platform::coreaudio::PulseSource;
using platform::coreaudio::PulseSourceOutput;

PulseSourceOutput stream(std::uint32_t index, std::uint32_t source, std::optional<std::string> binary,
                         bool corked = false) {
    return PulseSourceOutput{index, source, corked, std::move(binary), 4242};
}

struct UsingInputCase {
    std::vector<PulseSourceOutput> outputs;
    std::optional<std::string> expected;
};

class UsingInput : public ::testing::TestWithParam<UsingInputCase> {};

TEST_P(UsingInput, MapsBinariesToTheMeetingTable) {
    EXPECT_EQ(CallDetector::meetingAppUsingInput(GetParam().outputs), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, UsingInput,
    ::testing::Values(UsingInputCase{{stream(1, 2, "zoom")}, "Zoom"},
                      UsingInputCase{{stream(1, 2, "teams-for-linux")}, "Microsoft Teams"},
                      UsingInputCase{{stream(1, 2, "google-chrome")}, "Google Meet (Chrome)"},
                      UsingInputCase{{stream(1, 2, "slack")}, "Slack Huddle"},
                      UsingInputCase{{stream(1, 2, "Discord")}, "Discord"},
                      UsingInputCase{{stream(1, 2, "zoom", true)}, std::nullopt},
                      UsingInputCase{{stream(1, 2, "parec")}, std::nullopt},
                      UsingInputCase{{stream(1, 2, std::nullopt)}, std::nullopt},
                      UsingInputCase{{}, std::nullopt},
                      // The first recording meeting app in stream order wins.
                      UsingInputCase{{stream(1, 2, "parec"), stream(2, 2, "webex"), stream(3, 2, "zoom")}, "Webex"}));

TEST(CallDetector, DeviceUIDsOfEveryRecordingMeetingAppOnceEach) {
    const std::vector<PulseSource> sources{{2, "mic", "Mic", 1, 48000, false, false, "", ""},
                                           {5, "headset", "Headset", 1, 16000, false, false, "", ""}};
    const std::vector<PulseSourceOutput> outputs{stream(1, 5, "zoom"), stream(2, 2, "parec"), stream(3, 2, "zoom", true),
                                                 stream(4, 2, "chrome"), stream(6, 5, "slack")};
    EXPECT_EQ(CallDetector::meetingAppDeviceUIDs(outputs, sources), (std::vector<std::string>{"headset", "mic"}));
}

TEST(MeetingDetector, MatchesPrefixesIgnoringCase) {
    ASSERT_NE(MeetingDetector::match("com.microsoft.teams2"), nullptr);
    EXPECT_EQ(MeetingDetector::match("com.microsoft.teams2")->displayName, "Microsoft Teams");
    ASSERT_NE(MeetingDetector::match("US.ZOOM.XOS"), nullptr);
    EXPECT_EQ(MeetingDetector::match("US.ZOOM.XOS")->displayName, "Zoom");
    EXPECT_EQ(MeetingDetector::match("org.example.app"), nullptr);
    EXPECT_EQ(MeetingDetector::meetingApps.size(), 10u);
}

TEST(MeetingDetector, ADedicatedMeetingAppBeatsTheBrowser) {
    EXPECT_EQ(MeetingDetector::runningMeetingApp({"com.google.Chrome", "us.zoom.xos"}), "Zoom");
    EXPECT_EQ(MeetingDetector::runningMeetingApp({"bash", "com.google.Chrome"}), "Google Meet (Chrome)");
    EXPECT_EQ(MeetingDetector::runningMeetingApp({"bash", "sleep"}), std::nullopt);
}

struct CallFixture : ::testing::Test {
    testing::ManualLoop driver;
    std::optional<std::string> app;
    int started = 0;
    int ended = 0;
    std::string startedWith;
    std::unique_ptr<CallDetector> detector;

    void SetUp() override {
        detector = std::make_unique<CallDetector>(std::chrono::seconds(2), driver.executor(), driver.timers(),
                                                  [this] { return app; });
        detector->onCallStarted = [this](const std::string& name) {
            ++started;
            startedWith = name;
        };
        detector->onCallEnded = [this] { ++ended; };
    }
};

TEST_F(CallFixture, PollsOnceAtStartThroughTheExecutor) {
    app = "Zoom";
    detector->start();
    EXPECT_EQ(started, 0);  // nothing runs inside start()
    ASSERT_EQ(driver.posted.size(), 1u);
    driver.runPosted();
    EXPECT_EQ(started, 1);
    EXPECT_EQ(startedWith, "Zoom");
    EXPECT_TRUE(detector->inCall());
}

TEST_F(CallFixture, OneStartPerCallAndTheEndOnTheSecondEmptyPoll) {
    app = "Zoom";
    detector->start();
    driver.runPosted();
    for (int i = 0; i < 5; ++i) driver.tick();
    EXPECT_EQ(started, 1);

    app.reset();
    driver.tick();
    EXPECT_EQ(ended, 0);  // one empty poll is not the end
    app = "Zoom";
    driver.tick();  // the app is back: the streak starts again
    app.reset();
    driver.tick();
    EXPECT_EQ(ended, 0);
    driver.tick();
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(detector->inCall());
    driver.tick();
    driver.tick();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(started, 1);
}

TEST_F(CallFixture, StartingTwiceLeavesOneTimer) {
    detector->start();
    detector->start();
    EXPECT_EQ(driver.liveTimers, 1);
    EXPECT_EQ(driver.ticks.size(), 2u);
    detector->stop();
    EXPECT_EQ(driver.liveTimers, 0);
    EXPECT_FALSE(detector->isPolling());
}

TEST_F(CallFixture, ACallSurvivesAStop) {
    app = "Zoom";
    detector->start();
    driver.runPosted();
    app.reset();
    driver.tick();
    detector->stop();
    EXPECT_TRUE(detector->inCall());
    // Restarted: the streak kept its one empty poll, so the first poll ends the call.
    detector->start();
    driver.runPosted();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(started, 1);
}

TEST_F(CallFixture, PollsPostedAfterTheDetectorIsGoneDoNothing) {
    app = "Zoom";
    detector->start();
    detector.reset();
    driver.runPosted();
    EXPECT_EQ(started, 0);
}

}  // namespace
}  // namespace mirelo
