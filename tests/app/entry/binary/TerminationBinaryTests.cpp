#include "BinaryFixture.h"
#include "support/SanitizerSlowdown.h"

namespace mirelo::testing {
namespace {

using Reason = ChildProcess::TerminationReason;
using std::chrono::milliseconds;

// How long a quit may take before the test gives up on it: only a backstop, far beyond the
// controller's 2 s quit wait. Which way a run ended is judged by its log.
constexpr milliseconds quitBackstop{20000 * sanitizerSlowdown()};

constexpr const char* carryLine = "relaunch: quitting with a recording live — carrying it forward";
constexpr const char* endedIdle = "app: quit with no recording live \u2014 ending now";
constexpr const char* endedByTheWait = "app: the quit wait is over \u2014 ending now";
constexpr const char* endedAgain = "app: quit asked again during the quit wait \u2014 ending now";
// The controller's whole quit wait: a carried stop leaves it processing.
constexpr const char* wholeWait = "relaunch: quit wait over after 40 checks \u2014 ";

TEST_F(BinaryFixture, SigtermWhileIdleEndsAtOnceWithZero) {
    auto app = start();
    ASSERT_TRUE(waitUntilOffered());
    EXPECT_TRUE(logged("app: no display — running without windows"));
    app->signal(SIGTERM);
    const auto outcome = app->wait(quitBackstop);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->reason, Reason::exit);
    EXPECT_EQ(outcome->terminationStatus, 0);
    // At once: it ended for having nothing to carry, without any wait.
    EXPECT_TRUE(logged(endedIdle)) << log();
    EXPECT_FALSE(logged(carryLine));
    EXPECT_FALSE(logged("relaunch: quit wait over")) << log();
}

TEST_F(BinaryFixture, WithoutASessionBusTheAppRunsAloneAndTheVerbsSaySo) {
    withoutBus();
    auto app = start();
    ASSERT_TRUE(waitUntil([&] { return logged("intents: no session bus — session verbs are unavailable"); }));
    const auto verb = run({"end-session"});
    EXPECT_EQ(verb.terminationStatus, 2);
    EXPECT_NE(verb.standardError.find("no session bus"), std::string::npos) << verb.standardError;
    EXPECT_TRUE(app->running());
    app->signal(SIGTERM);
    const auto outcome = app->wait(quitBackstop);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->terminationStatus, 0);
    EXPECT_TRUE(logged(endedIdle)) << log();
}

TEST_F(BinaryFixture, SigtermDuringARecordingCarriesItIntoTheNextLaunch) {
    usePulse();
    auto app = start();
    ASSERT_TRUE(waitUntilOffered());
    const auto started = run({"start-session", "standup"});
    EXPECT_EQ(started.standardOutput, "Started Daily standup. Recording.\n");
    EXPECT_EQ(started.terminationStatus, 0);
    ASSERT_TRUE(waitUntil([&] { return pulse->sourceOutputCount() > 0; })) << log();
    const auto again = run({"start-session", "retro"});
    EXPECT_EQ(again.standardOutput, "Ended Daily standup. Started Retro. Already recording.\n");

    app->signal(SIGTERM);
    const auto outcome = app->wait(quitBackstop);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->reason, Reason::exit);
    EXPECT_EQ(outcome->terminationStatus, 0);
    // It carried the capture and ended once the controller's whole quit wait was over.
    EXPECT_TRUE(logged(carryLine));
    EXPECT_TRUE(logged(wholeWait)) << log();
    EXPECT_TRUE(logged(endedByTheWait)) << log();
    EXPECT_TRUE(std::filesystem::exists(support() / "relaunch.json"));
    EXPECT_TRUE(std::filesystem::exists(support() / "fragments.json"));

    // The next launch goes on with the same meeting; a second SIGTERM in its quit wait ends
    // it at once, without waiting the wait out.
    auto next = start();
    ASSERT_TRUE(waitUntilOffered());
    ASSERT_TRUE(waitUntil([&] { return logged("relaunch: resuming"); })) << log();
    ASSERT_TRUE(waitUntil([&] { return pulse->sourceOutputCount() > 0; })) << log();
    next->signal(SIGTERM);
    // The first one has been taken up (two signals pending at once would be one) and the wait runs.
    ASSERT_TRUE(waitUntil([&] { return loggedTimes(carryLine) == 2; })) << log();
    next->signal(SIGTERM);
    const auto ended = next->wait(quitBackstop);
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->reason, Reason::exit);
    EXPECT_EQ(ended->terminationStatus, 0);
    EXPECT_TRUE(logged(endedAgain)) << log();
    EXPECT_EQ(loggedTimes(endedByTheWait), 1u) << log();
}

TEST_F(BinaryFixture, SigtermEndsTheSelfCheckTheDefaultWay) {
    usePulse();
    auto check = start({}, {{"MIRELO_SELFCHECK", "1"}});
    // While it records the microphone.
    ASSERT_TRUE(waitUntil([&] { return pulse->sourceOutputCount() > 0 || !check->running(); }));
    check->signal(SIGTERM);
    const auto outcome = check->wait(milliseconds(10000));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->reason, Reason::uncaughtSignal);
    EXPECT_EQ(outcome->terminationStatus, SIGTERM);
}

}  // namespace
}  // namespace mirelo::testing
