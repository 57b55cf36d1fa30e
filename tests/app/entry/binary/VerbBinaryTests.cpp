#include "BinaryFixture.h"

#include <set>

#include "app/intents/SessionVerb.h"
#include "app/intents/SessionVerbRunner.h"
#include "platform/foundation/FileIO.h"
#include "support/ScopedEnv.h"

namespace mirelo::testing {
namespace {

using std::chrono::milliseconds;

constexpr const char* droppedLine = " after its caller gave up \u2014 not carried out";

TEST_F(BinaryFixture, ListSessionsReadsRoutingJsonItself) {
    withoutBus();
    const auto outcome = run({"list-sessions"});
    EXPECT_EQ(outcome.terminationStatus, 0);
    EXPECT_EQ(outcome.standardOutput, "standup\tDaily standup\nretro\tRetro\n");
}

// Every file and folder below the test's folder.
std::set<std::string> verbTestTree(const std::filesystem::path& root) {
    std::set<std::string> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        paths.insert(entry.path().lexically_relative(root).string());
    return paths;
}

// A verb that only reads writes nothing: no settings, no state folder or log, no routing.json
// seed, also on a first run with neither settings nor routing file.
TEST_F(BinaryFixture, ListSessionsWritesNothing) {
    withoutBus();
    for (const bool firstRun : {false, true}) {
        SCOPED_TRACE(firstRun ? "first run" : "with settings");
        if (firstRun) {
            std::filesystem::remove_all(support());
            std::filesystem::remove_all(root());
            std::filesystem::remove_all(dir.path() / "state");
        }
        const auto before = verbTestTree(dir.path());
        const auto outcome = run({"list-sessions"});
        EXPECT_EQ(outcome.terminationStatus, 0) << outcome.standardError;
        EXPECT_EQ(verbTestTree(dir.path()), before);
    }
}

// A routing.json that cannot be read is named as the cause, by the verb that reads it itself
// and by the running app, instead of a session that does not exist.
TEST_F(BinaryFixture, AnUnreadableRoutingJsonIsSaidToBeUnreadable) {
    platform::foundation::FileIO::write(root() / ".mirelo" / "routing.json", "{\"sessions\": [");
    auto app = start();
    ASSERT_TRUE(waitUntilOffered());
    for (const auto& arguments : {std::vector<std::string>{"list-sessions"},
                                  std::vector<std::string>{"start-session", "standup", "--no-record"}}) {
        SCOPED_TRACE(arguments.front());
        const auto outcome = run(arguments);
        EXPECT_EQ(outcome.terminationStatus, 1);
        EXPECT_EQ(outcome.standardOutput, "");
        EXPECT_EQ(outcome.standardError.rfind("routing.json could not be read (", 0), 0u) << outcome.standardError;
        EXPECT_NE(outcome.standardError.find((root() / ".mirelo" / "routing.json").string()), std::string::npos);
    }
    EXPECT_TRUE(app->running());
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
    EXPECT_TRUE(waitUntil([&] { return ended(*pid); }));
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

// A verb that gave up on an app that could not answer (stopped here) leaves nothing to happen
// later: once the app runs again it drops each request it finds waiting, saying so in the log,
// and starts, ends or records nothing; the verbs then work as before.
TEST_F(BinaryFixture, AVerbThatGaveUpIsNotCarriedOutWhenTheAppRunsAgain) {
    usePulse();
    auto app = start();
    ASSERT_TRUE(waitUntilOffered());
    ASSERT_EQ(run({"start-session", "retro", "--no-record"}).standardOutput, "Started Retro.\n");

    struct Late {
        std::vector<std::string> arguments;
        std::string request;
    };
    const std::vector<Late> late{
        {{"start-session", "standup"}, "start-session 'standup'"},
        {{"start-session", "standup", "--label", "Late", "--no-record"}, "start-session 'standup'"},
        {{"start-session", "gone"}, "start-session 'gone'"},
        {{"end-session"}, "end-session"},
    };
    app->signal(SIGSTOP);
    {
        ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", bus.address());
        for (const auto& verb : late) {
            SCOPED_TRACE(verb.arguments.back());
            std::ostringstream out, err;
            SessionVerbRunner::Options options;
            options.out = &out;
            options.err = &err;
            options.wait = milliseconds(1000);
            EXPECT_EQ(SessionVerbRunner::run(SessionVerb::parse(verb.arguments), options), 2);
            EXPECT_EQ(err.str(), "mirelo: Mirelo did not answer within 1 s\n");
            EXPECT_EQ(out.str(), "");
        }
    }
    app->signal(SIGCONT);

    ASSERT_TRUE(waitUntil([&] { return loggedTimes(droppedLine) == late.size(); })) << log();
    for (const auto& verb : late) EXPECT_TRUE(logged("intents: " + verb.request + " came ")) << verb.request;
    EXPECT_FALSE(logged("session: started 'standup'")) << log();
    EXPECT_FALSE(logged("startRecording:")) << log();
    EXPECT_EQ(pulse->sourceOutputCount(), 0);

    // The session the app ran before is still running, and the verbs work as they did.
    EXPECT_EQ(run({"end-session"}).standardOutput, "Ended Retro.\n");
    EXPECT_EQ(run({"start-session", "standup", "--no-record"}).standardOutput, "Started Daily standup.\n");
    EXPECT_TRUE(app->running());
}

}  // namespace
}  // namespace mirelo::testing
