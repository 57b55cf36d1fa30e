#include "app/capture/CallDetector.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <sstream>

#include "app/capture/MeetingDetector.h"
#include "support/ManualTimerSource.h"
#include "support/ScriptedExecutor.h"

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
    testing::ScriptedExecutor owner;
    testing::ManualTimerSource timers;
    std::optional<std::string> app;
    int started = 0;
    int ended = 0;
    std::string startedWith;
    std::unique_ptr<CallDetector> detector;

    void SetUp() override {
        detector = std::make_unique<CallDetector>(std::chrono::seconds(2), owner.executor(), timers, [this] {
            return app ? std::vector<std::string>{*app} : std::vector<std::string>{};
        });
        detector->onCallStarted = [this](const std::string& name) {
            ++started;
            startedWith = name;
        };
        detector->onCallEnded = [this] { ++ended; };
    }

    // One tick of the poll timer, and the poll it posts.
    void tick() {
        timers.tick();
        owner.drain();
    }
};

TEST_F(CallFixture, PollsOnceAtStartThroughTheExecutor) {
    app = "Zoom";
    detector->start();
    EXPECT_EQ(started, 0);  // nothing runs inside start()
    ASSERT_EQ(owner.pending(), 1u);
    owner.drain();
    EXPECT_EQ(started, 1);
    EXPECT_EQ(startedWith, "Zoom");
    EXPECT_TRUE(detector->inCall());
}

TEST_F(CallFixture, OneStartPerCallAndTheEndOnTheSecondEmptyPoll) {
    app = "Zoom";
    detector->start();
    owner.drain();
    for (int i = 0; i < 5; ++i) tick();
    EXPECT_EQ(started, 1);

    app.reset();
    tick();
    EXPECT_EQ(ended, 0);  // one empty poll is not the end
    app = "Zoom";
    tick();  // the app is back: the streak starts again
    app.reset();
    tick();
    EXPECT_EQ(ended, 0);
    tick();
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(detector->inCall());
    tick();
    tick();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(started, 1);
}

TEST_F(CallFixture, StartingTwiceLeavesOneTimer) {
    detector->start();
    detector->start();
    EXPECT_EQ(timers.live(), 1u);
    EXPECT_EQ(timers.scheduled(), 2u);
    EXPECT_EQ(timers.interval(), std::chrono::seconds(2));
    detector->stop();
    EXPECT_EQ(timers.live(), 0u);
    EXPECT_FALSE(detector->isPolling());
}

TEST_F(CallFixture, ACallSurvivesAStop) {
    app = "Zoom";
    detector->start();
    owner.drain();
    app.reset();
    tick();
    detector->stop();
    EXPECT_TRUE(detector->inCall());
    // Restarted: the streak kept its one empty poll, so the first poll ends the call.
    detector->start();
    owner.drain();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(started, 1);
}

// Calls one after the other, as the audio server lists them poll by poll: one meeting app in a
// call, then, after a pause of some polls (or while it still holds the microphone), another
// app or the same one under another binary, with other programs' streams, corked meeting
// streams and polls the server does not answer mixed in. A call is its app's: another app
// taking over the microphone is the next call at once, its own app again after one empty poll
// is the same call, two empty polls end it.
TEST(CallDetectorSequences, EachAppsCallIsACallOfItsOwn) {
    const std::vector<std::string> binaries{"zoom",    "teams",  "teams-for-linux",  "webex",  "chrome",
                                            "chromium", "google-chrome", "chromium-browser", "Discord",
                                            "discord", "slack"};
    const std::vector<std::string> others{"parec", "arecord", "pw-record", "obs"};
    using Poll = std::optional<std::vector<PulseSourceOutput>>;  // none: the server did not answer
    const auto name = [](const std::string& binary) { return *CallDetector::meetingAppUsingInput({stream(1, 2, binary)}); };

    for (unsigned seed = 1; seed <= 400; ++seed) {
        std::mt19937 random(seed);
        const auto pick = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
        const std::string first = binaries[pick(0, static_cast<int>(binaries.size()) - 1)];
        const std::string second = binaries[pick(0, static_cast<int>(binaries.size()) - 1)];
        const int firstPolls = pick(1, 4);
        const int overlap = pick(0, 3) == 0 ? pick(1, 2) : 0;  // polls in which both hold the microphone
        const int pause = overlap ? 0 : pick(0, 3);            // polls with no meeting app between the calls
        const int secondPolls = pick(1, 4);

        // Who holds the microphone at each poll, each with other streams around it.
        std::vector<std::vector<std::string>> holders;
        for (int i = 0; i < firstPolls; ++i) holders.push_back({first});
        for (int i = 0; i < overlap; ++i) holders.push_back(pick(0, 1) ? std::vector{first, second} : std::vector{second, first});
        for (int i = 0; i < pause; ++i) holders.push_back({});
        for (int i = 0; i < secondPolls; ++i) holders.push_back({second});
        for (int i = 0; i < 3; ++i) holders.push_back({});
        std::vector<Poll> polls;
        std::ostringstream text;
        text << "seed " << seed << ":";
        for (const auto& held : holders) {
            if (held.empty() && pick(0, 3) == 0) {
                polls.push_back(std::nullopt);
                text << " [no answer]";
                continue;
            }
            std::vector<PulseSourceOutput> outputs;
            std::uint32_t index = 1;
            for (const auto& binary : held) {
                if (pick(0, 2) == 0) outputs.push_back(stream(index++, 2, others[pick(0, 3)]));
                if (pick(0, 3) == 0) outputs.push_back(stream(index++, 2, binaries[pick(0, 10)], true));
                outputs.push_back(stream(index++, 2, binary));
            }
            if (pick(0, 2) == 0) outputs.push_back(stream(index++, 2, others[pick(0, 3)]));
            text << " [";
            for (const auto& output : outputs) text << " " << *output.processBinary << (output.corked ? "(corked)" : "");
            text << " ]";
            polls.push_back(std::move(outputs));
        }

        // What must be reported, and at which poll.
        const bool sameApp = name(first) == name(second);
        const int firstGone = firstPolls + overlap;  // the first poll without the first app
        std::vector<std::string> expected{"0 +" + name(first)};
        if (pause >= 2) {
            expected.push_back(std::to_string(firstGone + 1) + " -");
            expected.push_back(std::to_string(firstGone + pause) + " +" + name(second));
        } else if (!sameApp) {
            expected.push_back(std::to_string(firstGone + pause) + " -");
            expected.push_back(std::to_string(firstGone + pause) + " +" + name(second));
        }
        const int secondGone = firstGone + pause + secondPolls;
        expected.push_back(std::to_string(secondGone + 1) + " -");

        testing::ScriptedExecutor owner;
        testing::ManualTimerSource timers;
        std::size_t at = 0;
        CallDetector detector(std::chrono::seconds(2), owner.executor(), timers, [&]() -> std::optional<std::vector<std::string>> {
            if (!polls[at]) return std::nullopt;
            return CallDetector::meetingAppsUsingInput(*polls[at]);
        });
        std::vector<std::string> events;
        detector.onCallStarted = [&](const std::string& app) { events.push_back(std::to_string(at) + " +" + app); };
        detector.onCallEnded = [&] { events.push_back(std::to_string(at) + " -"); };
        detector.start();
        owner.drain();
        for (at = 1; at < polls.size(); ++at) {
            timers.tick();
            owner.drain();
        }
        ASSERT_EQ(events, expected) << text.str();
        EXPECT_FALSE(detector.inCall()) << text.str();
        EXPECT_FALSE(detector.callApp()) << text.str();
    }
}

struct ResumeCase {
    std::string name;
    std::optional<std::string> call;                      // the app the call was recorded in
    std::optional<std::vector<std::string>> holding;      // who records input now
    CallDetector::Resumed expected;
    std::optional<std::string> takenUp;                   // the call the detector holds after it
    // Who records input at the polls after it; none: as at the resume.
    std::optional<std::optional<std::vector<std::string>>> later = std::nullopt;
};

class Resume : public CallFixture, public ::testing::WithParamInterface<ResumeCase> {};

// A call recorded before the program began goes on only while its app holds the microphone;
// when it does, its end is reported as any call's is, and no start is reported for it. Without
// an answer nothing is taken up: a meeting app found once the server answers is a call of its
// own.
TEST_P(Resume, GoesOnOnlyWhileItsAppHoldsTheMicrophone) {
    const auto& c = GetParam();
    std::optional<std::vector<std::string>> holding = c.holding;
    detector = std::make_unique<CallDetector>(std::chrono::seconds(2), owner.executor(), timers, [&] { return holding; });
    std::vector<std::string> events;
    detector->onCallStarted = [&](const std::string& app) { events.push_back("+" + app); };
    detector->onCallEnded = [&] { events.push_back("-"); };

    EXPECT_EQ(detector->resume(c.call), c.expected);
    EXPECT_EQ(detector->inCall(), c.takenUp.has_value());
    EXPECT_EQ(detector->callApp(), c.takenUp);
    EXPECT_EQ(owner.pending(), 0u);  // asked at once, on the caller's thread

    if (c.later) holding = *c.later;
    detector->start();
    owner.drain();
    tick();
    // The call taken up is the one in progress; any other meeting app holding the microphone
    // is a call of its own.
    std::vector<std::string> expected;
    const auto apps = (c.later ? *c.later : c.holding).value_or(std::vector<std::string>{});
    if (!c.takenUp && !apps.empty()) expected.push_back("+" + apps.front());
    EXPECT_EQ(events, expected);

    holding = std::vector<std::string>{};
    tick();
    tick();
    if (!apps.empty()) expected.push_back("-");
    EXPECT_EQ(events, expected);
    EXPECT_FALSE(detector->inCall());
}

INSTANTIATE_TEST_SUITE_P(
    Holders, Resume,
    ::testing::Values(
        ResumeCase{"ItsAppStillHoldsIt", "Zoom", std::vector<std::string>{"Zoom"}, CallDetector::Resumed::goesOn, "Zoom"},
        ResumeCase{"ItsAppHoldsItBesideAnother", "Zoom", std::vector<std::string>{"Slack Huddle", "Zoom"},
                   CallDetector::Resumed::goesOn, "Zoom"},
        ResumeCase{"NoMeetingAppHoldsIt", "Zoom", std::vector<std::string>{}, CallDetector::Resumed::ended, std::nullopt},
        ResumeCase{"AnotherAppHoldsIt", "Zoom", std::vector<std::string>{"Google Meet (Chrome)"},
                   CallDetector::Resumed::ended, std::nullopt},
        ResumeCase{"NoServerAnswers", "Zoom", std::nullopt, CallDetector::Resumed::unknown, std::nullopt},
        ResumeCase{"NoServerAnswersUntilItsAppHoldsIt", "Zoom", std::nullopt, CallDetector::Resumed::unknown,
                   std::nullopt, std::vector<std::string>{"Zoom"}},
        ResumeCase{"NoServerAnswersUntilAnotherAppHoldsIt", "Zoom", std::nullopt, CallDetector::Resumed::unknown,
                   std::nullopt, std::vector<std::string>{"Webex"}},
        ResumeCase{"OfNoKnownAppWhileOneHoldsIt", std::nullopt, std::vector<std::string>{"Webex", "Zoom"},
                   CallDetector::Resumed::goesOn, "Webex"},
        ResumeCase{"OfNoKnownAppWhileNoneHoldsIt", std::nullopt, std::vector<std::string>{},
                   CallDetector::Resumed::ended, std::nullopt}),
    [](const auto& info) { return info.param.name; });

// A call its owner found going on (asked of the sound server itself) is taken up as the call in
// progress: no start is reported for it, its end is, and another app holding the microphone in
// its place is the next call.
TEST_F(CallFixture, ACallTakenUpIsTheCallInProgressUntilItEnds) {
    std::optional<std::vector<std::string>> holding = std::vector<std::string>{"Webex", "Zoom"};
    detector = std::make_unique<CallDetector>(std::chrono::seconds(2), owner.executor(), timers, [&] { return holding; });
    std::vector<std::string> events;
    detector->onCallStarted = [&](const std::string& app) { events.push_back("+" + app); };
    detector->onCallEnded = [&] { events.push_back("-"); };
    detector->takeUp("Zoom");
    EXPECT_TRUE(detector->inCall());
    EXPECT_EQ(detector->callApp(), "Zoom");
    detector->start();
    owner.drain();
    tick();
    EXPECT_TRUE(events.empty());
    holding = std::vector<std::string>{"Webex"};
    tick();
    EXPECT_EQ(events, (std::vector<std::string>{"-", "+Webex"}));
}

TEST_F(CallFixture, PollsPostedAfterTheDetectorIsGoneDoNothing) {
    app = "Zoom";
    detector->start();
    detector.reset();
    owner.drain();
    EXPECT_EQ(started, 0);
}

}  // namespace
}  // namespace mirelo
