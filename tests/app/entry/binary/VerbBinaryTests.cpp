#include "BinaryFixture.h"

#include "app/intents/SessionVerb.h"
#include "app/intents/SessionVerbRunner.h"
#include "support/ScopedEnv.h"

namespace mirelo::testing {
namespace {

using std::chrono::milliseconds;

TEST_F(BinaryFixture, ListSessionsReadsRoutingJsonItself) {
    env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + (dir.path() / "no-bus").string();
    const auto outcome = run({"list-sessions"});
    EXPECT_EQ(outcome.terminationStatus, 0);
    EXPECT_EQ(outcome.standardOutput, "standup\tDaily standup\nretro\tRetro\n");
}

struct VerbCase {
    std::vector<std::string> arguments;
    int status;
    std::string out;
    std::string err;
};

TEST_F(BinaryFixture, TheVerbsPrintTheDialogsWithTheirStatuses) {
    auto app = start();
    ASSERT_TRUE(waitUntilOffered());
    const std::vector<VerbCase> cases{
        {{"end-session"}, 0, "No session is running.\n", ""},
        {{"start-session", "standup", "--label", "Sprint 12", "--no-record"}, 0, "Started Sprint 12.\n", ""},
        {{"start-session", "gone"}, 1, "", "There is no session \"gone\" in routing.json.\n"},
        {{"start-session", "retro", "--no-record"}, 0, "Ended Sprint 12. Started Retro.\n", ""},
        {{"end-session"}, 0, "Ended Retro.\n", ""},
        {{"end-session"}, 0, "No session is running.\n", ""},
        {{"start-session"}, 64, "", ""},
    };
    for (const auto& c : cases) {
        const auto outcome = run(c.arguments);
        EXPECT_EQ(outcome.terminationStatus, c.status) << c.arguments.back();
        EXPECT_EQ(outcome.standardOutput, c.out) << c.arguments.back();
        if (!c.err.empty()) {
            EXPECT_EQ(outcome.standardError, c.err) << c.arguments.back();
        }
    }
    EXPECT_TRUE(logged("session: started 'standup' — Sprint 12"));
    EXPECT_TRUE(app->running());
}

TEST_F(BinaryFixture, AVerbStartsTheAppWhenNoneRuns) {
    const auto outcome = run({"start-session", "standup", "--no-record"});
    EXPECT_EQ(outcome.terminationStatus, 0) << outcome.standardError;
    EXPECT_EQ(outcome.standardOutput, "Started Daily standup.\n");
    const auto pid = owner();
    ASSERT_TRUE(pid);
    ::kill(*pid, SIGTERM);
    EXPECT_TRUE(waitUntil([&] { return ended(*pid); }, milliseconds(5000)));
}

TEST_F(BinaryFixture, AVerbWithNoInstanceAnsweringInTimeEndsWithTwo) {
    // The program started for the purpose never offers the interface.
    ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", bus.address());
    std::ostringstream out, err;
    SessionVerbRunner::Options options;
    options.out = &out;
    options.err = &err;
    options.executable = "/bin/true";
    options.wait = milliseconds(1000);
    const auto began = Clock::now();
    EXPECT_EQ(SessionVerbRunner::run(SessionVerb::parse({"end-session"}), options), 2);
    EXPECT_GE(Clock::now() - began, milliseconds(1000));
    EXPECT_EQ(err.str(), "mirelo: Mirelo did not answer within 1 s\n");
    EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace mirelo::testing
