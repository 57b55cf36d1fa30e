/*
 * Launches real shell processes and compares what they print, how they end and what they inherit.
 * The tests go through a helper that turns the completion callback into a future, so that each can
 * wait for the outcome with a time limit. The last test covers the clock's sleep, which a stop
 * token can cut short.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "platform/foundation/ChildProcess.h"
#include "platform/foundation/ChildProcessError.h"
#include "platform/foundation/ContinuousClock.h"
#include "support/TempDir.h"

using namespace platform::foundation;
using namespace std::chrono_literals;

namespace {

// Keeps the child's handle beside its future outcome, so a test can terminate the process while it
// waits for the end.
struct Finished {
    std::shared_ptr<ChildProcess> child;
    std::future<ChildProcess::Outcome> outcome;
};

// Bridges the callback to a future. The callback must run at most once, since a second set_value()
// on the same promise throws.
Finished start(ChildProcess::Launch launch) {
    // The callback holds its own share of the promise because it can run after this function has
    // returned.
    auto promise = std::make_shared<std::promise<ChildProcess::Outcome>>();
    Finished finished;
    finished.outcome = promise->get_future();
    finished.child = ChildProcess::launch(std::move(launch), [promise](ChildProcess::Outcome outcome) {
        promise->set_value(std::move(outcome));
    });
    return finished;
}

// Runs a script with a fixed set of words: after -c and the script, "sh" becomes $0, "one" becomes
// $1 and "two words" becomes $2. The environment is empty unless the test gives one.
ChildProcess::Outcome runShell(const std::string& script, std::map<std::string, std::string> environment = {},
                               std::optional<std::string> input = std::nullopt) {
    ChildProcess::Launch launch;
    launch.executable = "/bin/sh";
    launch.arguments = {"-c", script, "sh", "one", "two words"};
    launch.environment = std::move(environment);
    launch.standardInput = std::move(input);
    auto finished = start(std::move(launch));
    // The ASSERT macros need a function that returns void, so a timeout is recorded with EXPECT
    // here.
    EXPECT_EQ(finished.outcome.wait_for(20s), std::future_status::ready);
    return finished.outcome.get();
}

TEST(ChildProcess, PassesArgumentsAsWordsAndExactlyTheEnvironmentGiven) {
    // The shell's printf repeats its format for each argument, which gives "one|two words|" and
    // shows that the space did not split a word. HOME prints as unset because the parent's
    // environment is not passed on.
    const auto outcome = runShell(R"(printf '%s|' "$@"; printf '%s %s' "${ONLY-unset}" "${HOME-unset}")", {{"ONLY", "yes"}});
    EXPECT_EQ(outcome.reason, ChildProcess::TerminationReason::exit);
    EXPECT_EQ(outcome.terminationStatus, 0);
    EXPECT_EQ(outcome.standardOutput, "one|two words|yes unset");
    EXPECT_EQ(outcome.standardError, "");
}

TEST(ChildProcess, KeepsTheTwoOutputStreamsApartAndReportsExitStatusAndSignals) {
    const auto failed = runShell("echo out; echo err >&2; exit 5");
    EXPECT_EQ(failed.standardOutput, "out\n");
    EXPECT_EQ(failed.standardError, "err\n");
    EXPECT_EQ(failed.terminationStatus, 5);

    // $$ is the shell's own process id, so the shell dies by the signal and terminationStatus
    // holds the signal's number instead of an exit status.
    const auto killed = runShell("kill -KILL $$");
    EXPECT_EQ(killed.reason, ChildProcess::TerminationReason::uncaughtSignal);
    EXPECT_EQ(killed.terminationStatus, SIGKILL);
}

TEST(ChildProcess, StandardInputIsDeliveredThenClosedOrClosedAtOnce) {
    EXPECT_EQ(runShell("cat", {}, std::string("fed\nlines")).standardOutput, "fed\nlines");
    // Without input cat must see the end of file at once; if its input stayed open it would block
    // and "end" would never be printed.
    EXPECT_EQ(runShell("cat; echo end").standardOutput, "end\n");
}

TEST(ChildProcess, RunsInTheWorkingDirectoryGiven) {
    mirelo::testing::TempDir dir;
    ChildProcess::Launch launch;
    launch.executable = "/bin/sh";
    // The -P option prints the path with symbolic links resolved, so the comparison needs a
    // temporary folder whose own path contains none.
    launch.arguments = {"-c", "pwd -P"};
    launch.currentDirectory = dir.path();
    auto finished = start(std::move(launch));
    EXPECT_EQ(finished.outcome.get().standardOutput, dir.path().string() + "\n");
}

TEST(ChildProcess, LaunchFailuresNameWhatFailedAndLeaveNothingRunning) {
    mirelo::testing::TempDir dir;
    struct Case {
        std::filesystem::path executable;
        std::optional<std::filesystem::path> directory;
        std::string expected;
    };
    // The rows fail at different points: a program that does not exist, a folder that cannot be
    // executed, and a valid program whose working directory is missing. The last message names the
    // directory, not the program.
    const Case cases[] = {
        {"/no/such/program", std::nullopt, "could not run \u201C/no/such/program\u201D: No such file or directory"},
        {dir.path(), std::nullopt, "could not run \u201C" + dir.path().string() + "\u201D: Permission denied"},
        {"/bin/sh", dir / "missing",
         "could not enter the working directory \u201C" + (dir / "missing").string() + "\u201D: No such file or directory"},
    };
    for (const auto& c : cases) {
        ChildProcess::Launch launch;
        launch.executable = c.executable;
        launch.currentDirectory = c.directory;
        bool completed = false;
        try {
            // A failed launch is reported by the exception alone. The callback must not run as
            // well, or a caller would handle the same failure twice.
            ChildProcess::launch(std::move(launch), [&](ChildProcess::Outcome) { completed = true; });
            ADD_FAILURE() << "started " << c.executable;
        } catch (const ChildProcessError& error) {
            EXPECT_EQ(std::string(error.what()), c.expected);
        }
        EXPECT_FALSE(completed);
    }
}

TEST(ChildProcess, DoesNotHandItsOwnDescriptorsOrIgnoredSignalsToTheChild) {
    mirelo::testing::TempDir dir;
    const int leaked = ::open((dir / "open.txt").c_str(), O_CREAT | O_WRONLY, 0600);  // no close-on-exec
    ASSERT_GE(leaked, 0);
    // An ignored signal stays ignored across exec, unlike a handled one, so the child would
    // inherit this setting unless the launch resets it.
    auto* previous = std::signal(SIGINT, SIG_IGN);
    // The shell tests its own descriptor table, then grep prints its own ignored set, which it
    // inherits from the shell. PATH is given because grep is looked up by name in an otherwise
    // empty environment.
    const auto outcome = runShell("test -e /proc/self/fd/" + std::to_string(leaked) +
                                  " && echo inherited || echo closed; grep '^SigIgn' /proc/self/status",
                                  {{"PATH", "/usr/bin:/bin"}});
    std::signal(SIGINT, previous);
    ::close(leaked);
    // The mask has one bit per signal, so all zeros means that no signal at all is ignored in the
    // child.
    EXPECT_EQ(outcome.standardOutput, "closed\nSigIgn:\t0000000000000000\n");
}

TEST(ChildProcess, TerminateReachesTheWholeProcessGroup) {
    // The background sleep holds the output open: the run only ends when it, too, has gone.
    ChildProcess::Launch launch;
    launch.executable = "/bin/sh";
    // Ending only the shell would leave the sleep holding the output for 30 seconds, longer than
    // the 20 seconds allowed below.
    launch.arguments = {"-c", "/bin/sleep 30 & echo $!; wait"};
    auto finished = start(std::move(launch));
    EXPECT_TRUE(finished.child->isRunning());
    finished.child->terminate();
    ASSERT_EQ(finished.outcome.wait_for(20s), std::future_status::ready);
    const auto outcome = finished.outcome.get();
    EXPECT_EQ(outcome.reason, ChildProcess::TerminationReason::uncaughtSignal);
    EXPECT_EQ(outcome.terminationStatus, SIGTERM);
    EXPECT_FALSE(finished.child->isRunning());
    finished.child->terminate();  // after the end: nothing to send, nothing breaks
}

TEST(ContinuousClock, SleepsTheTimeOrStopsEarly) {
    const auto before = ContinuousClock::now();
    // The result is true when the full time has passed and false when a stop ended the sleep. An
    // empty token can never be stopped, and zero or negative times count as already passed.
    EXPECT_TRUE(ContinuousClock::sleepFor(20ms, {}));
    EXPECT_GE(ContinuousClock::now() - before, 20ms);
    EXPECT_TRUE(ContinuousClock::sleepFor(0s, {}));
    EXPECT_TRUE(ContinuousClock::sleepFor(std::chrono::duration<double>(-1), {}));

    std::stop_source stopped;
    stopped.request_stop();
    // A stop requested beforehand wins even over a sleep of no length.
    EXPECT_FALSE(ContinuousClock::sleepFor(0s, stopped.get_token()));

    std::stop_source source;
    auto waiting = std::async(std::launch::async, [&] { return ContinuousClock::sleepFor(3600s, source.get_token()); });
    // Gives the sleeper time to begin, so that the stop normally has to wake it. The result is the
    // same if the stop comes first.
    std::this_thread::sleep_for(20ms);
    source.request_stop();
    ASSERT_EQ(waiting.wait_for(10s), std::future_status::ready);
    EXPECT_FALSE(waiting.get());
}

}  // namespace
