#include "BinaryFixture.h"
#include "support/SanitizerSlowdown.h"

namespace mirelo::testing {
namespace {

using Reason = ChildProcess::TerminationReason;
using std::chrono::milliseconds;

// How soon "at once" is; the controller's quit wait takes longer than this in a plain build.
constexpr milliseconds atOnce{1500 * sanitizerSlowdown()};

constexpr const char* carryLine = "relaunch: quitting with a recording live — carrying it forward";

TEST_F(BinaryFixture, SigtermWhileIdleEndsAtOnceWithZero) {
    auto app = start();
    ASSERT_TRUE(waitUntilOffered());
    EXPECT_TRUE(logged("app: no display — running without windows"));
    const auto sent = Clock::now();
    app->signal(SIGTERM);
    const auto outcome = app->wait(milliseconds(5000));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->reason, Reason::exit);
    EXPECT_EQ(outcome->terminationStatus, 0);
    EXPECT_LT(Clock::now() - sent, atOnce);
    EXPECT_FALSE(logged(carryLine));
}

TEST_F(BinaryFixture, WithoutASessionBusTheAppRunsAloneAndTheVerbsSaySo) {
    env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + (dir.path() / "no-bus").string();
    auto app = start();
    ASSERT_TRUE(waitUntil([&] { return logged("intents: no session bus — session verbs are unavailable"); }));
    const auto verb = run({"end-session"});
    EXPECT_EQ(verb.terminationStatus, 2);
    EXPECT_NE(verb.standardError.find("no session bus"), std::string::npos) << verb.standardError;
    EXPECT_TRUE(app->running());
    app->signal(SIGTERM);
    const auto outcome = app->wait(milliseconds(5000));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->terminationStatus, 0);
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

    const auto sent = Clock::now();
    app->signal(SIGTERM);
    const auto outcome = app->wait(milliseconds(10000));
    ASSERT_TRUE(outcome);
    const auto took = Clock::now() - sent;
    EXPECT_EQ(outcome->reason, Reason::exit);
    EXPECT_EQ(outcome->terminationStatus, 0);
    EXPECT_GT(took, milliseconds(1500));  // the controller's whole quit wait
    EXPECT_LT(took, milliseconds(6000 * sanitizerSlowdown()));
    EXPECT_TRUE(logged(carryLine));
    EXPECT_TRUE(std::filesystem::exists(support() / "relaunch.json"));
    EXPECT_TRUE(std::filesystem::exists(support() / "fragments.json"));

    // The next launch goes on with the same meeting; a second SIGTERM in its quit wait ends
    // it at once.
    auto next = start();
    ASSERT_TRUE(waitUntilOffered());
    ASSERT_TRUE(waitUntil([&] { return logged("relaunch: resuming"); })) << log();
    ASSERT_TRUE(waitUntil([&] { return pulse->sourceOutputCount() > 0; })) << log();
    const auto first = Clock::now();
    next->signal(SIGTERM);
    std::this_thread::sleep_for(milliseconds(200));
    next->signal(SIGTERM);
    const auto ended = next->wait(milliseconds(10000));
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->reason, Reason::exit);
    EXPECT_EQ(ended->terminationStatus, 0);
    EXPECT_LT(Clock::now() - first, atOnce);
}

TEST_F(BinaryFixture, SigtermEndsTheSelfCheckTheDefaultWay) {
    usePulse();
    auto check = start({}, {{"MIRELO_SELFCHECK", "1"}});
    std::this_thread::sleep_for(milliseconds(500));
    check->signal(SIGTERM);
    const auto outcome = check->wait(milliseconds(10000));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->reason, Reason::uncaughtSignal);
    EXPECT_EQ(outcome->terminationStatus, SIGTERM);
}

}  // namespace
}  // namespace mirelo::testing
