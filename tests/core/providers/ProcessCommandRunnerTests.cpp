/*
 * Runs real shell commands through ProcessCommandRunner and checks what comes back: exit codes,
 * both output streams, input, environment, working folder and time-outs. A command that ran,
 * however badly it ended, gives a CommandResult; only a failed launch or a passed deadline throws
 * CommandRunnerError. The time-out tests look beyond the call, at marker files and at /proc,
 * because processes may outlive the run that started them. Those checks poll with a limit instead
 * of expecting the effect at once.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>
#include <vector>

#include "core/providers/CommandRunnerError.h"
#include "core/providers/ProcessCommandRunner.h"
#include "platform/foundation/FixedEnvironment.h"
#include "support/TempDir.h"

using namespace mirelo;
using namespace std::chrono_literals;
using platform::foundation::FixedEnvironment;

namespace {

// The default of 20 seconds is only a ceiling, so a command that hangs fails its test instead of
// blocking the rest.
ExternalCommand shell(std::string script, std::int64_t timeoutSeconds = 20) {
    ExternalCommand command;
    command.executable = "/bin/sh";
    command.arguments = {"-c", std::move(script)};
    command.timeoutSeconds = timeoutSeconds;
    return command;
}

// Gives an empty string for a file that cannot be opened, which lets the polling below begin
// before the file exists.
std::string processCommandRunnerReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Waits (generously) for a file to hold the expected text; true when it did.
bool eventuallyHolds(const std::filesystem::path& path, const std::string& expected) {
    // 400 tries of 25 ms make about 10 seconds. The whole content has to match, so a state that is
    // soon overwritten or added to must be caught while it lasts.
    for (int i = 0; i < 400; ++i) {
        if (processCommandRunnerReadFile(path) == expected) return true;
        std::this_thread::sleep_for(25ms);
    }
    return false;
}

// A process that has gone, or only waits to be collected by its new parent.
bool hasEnded(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    // The folder under /proc goes away with the process, so a file that cannot be opened means it
    // has ended.
    if (!stat) return true;
    std::string line;
    std::getline(stat, line);
    // The program name stands in parentheses and may itself contain blanks or a closing one, so
    // the last one is sought. The state letter comes two places on: in "123 (sleep) Z" the
    // parenthesis is at 10 and the Z, for a zombie, at 12.
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

bool eventuallyEnded(pid_t pid) {
    for (int i = 0; i < 400; ++i) {
        if (hasEnded(pid)) return true;
        std::this_thread::sleep_for(25ms);
    }
    return false;
}

// Returns the error by value so a test can check its kind, seconds and text. If nothing is thrown
// the test is marked as failed, and the error returned at the end only lets it carry on.
CommandRunnerError runnerError(ProcessCommandRunner& runner, const ExternalCommand& command,
                               const std::optional<std::string>& input = std::nullopt) {
    try {
        runner.run(command, input);
    } catch (const CommandRunnerError& error) {
        return error;
    }
    ADD_FAILURE() << "the command did not fail";
    return CommandRunnerError::launchFailed("");
}

TEST(CommandResult, DecodesOutputAsUtf8WithReplacementCharacters) {
    // The first \xC3\xA9 is a valid letter and stays, while \xFF can never occur in UTF-8. The two
    // bytes on the error stream begin a three-byte character that is cut off; together they give
    // one replacement character, not two.
    const CommandResult result{0, "ok \xC3\xA9 \xFF end", "\xE2\x82"};
    EXPECT_EQ(result.stdoutString(), "ok \xC3\xA9 \xEF\xBF\xBD end");
    EXPECT_EQ(result.stderrString(), "\xEF\xBF\xBD");
}

TEST(CommandRunnerError, DescribesItself) {
    EXPECT_STREQ(CommandRunnerError::timedOut(600).what(), "command timed out after 600s");
    EXPECT_EQ(CommandRunnerError::timedOut(600).seconds(), 600);
    EXPECT_STREQ(CommandRunnerError::launchFailed("no such file").what(), "failed to launch command: no such file");
    EXPECT_EQ(CommandRunnerError::launchFailed("no such file").kind(), CommandRunnerError::Kind::launchFailed);
}

TEST(ProcessCommandRunner, ReturnsExitCodesAndBothStreamsWithoutThrowing) {
    ProcessCommandRunner runner;
    // A child ended by a signal reports the bare signal number, 15 for TERM and 9 for KILL,
    // without the 128 a shell would add. The last script shows that the raw byte 0xFF is stored as
    // it came; decoding is left to stdoutString().
    struct Case {
        std::string script;
        std::int32_t exitCode;
        std::string out, err;
    } const cases[] = {
        {"echo fine", 0, "fine\n", ""},
        {"echo partial; echo 'went wrong' >&2; exit 3", 3, "partial\n", "went wrong\n"},
        {"kill -TERM $$", 15, "", ""},
        {"kill -KILL $$", 9, "", ""},
        {"printf '\\377'", 0, "\xFF", ""},
    };
    for (const auto& c : cases) {
        const CommandResult result = runner.run(shell(c.script), std::nullopt);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.script;
        EXPECT_EQ(result.stdout, c.out) << c.script;
        EXPECT_EQ(result.stderr, c.err) << c.script;
    }
}

TEST(ProcessCommandRunner, ProgramsThatCannotStartFailToLaunch) {
    mirelo::testing::TempDir home;
    std::filesystem::create_directories(home / "bin");
    // A working program is placed where "~/bin/true" would lead if the tilde were expanded, so the
    // failure below proves that it is not.
    std::filesystem::copy_file("/bin/true", home / "bin/true");
    FixedEnvironment environment{{"HOME", home.path().string()}};
    ProcessCommandRunner runner(environment);

    ExternalCommand missing;
    missing.executable = "/no/such/program";
    ExternalCommand tilde;  // the executable is taken literally: no tilde expansion
    tilde.executable = "~/bin/true";
    ExternalCommand pathSearch;  // nor a search of PATH
    pathSearch.executable = "true";
    ExternalCommand badFolder = shell("true");
    badFolder.workingDirectory = (home / "missing").string();

    // The last command names a shell that exists, yet a missing working folder is reported as a
    // failed launch too, not as an exit code.
    for (const auto& command : {missing, tilde, pathSearch, badFolder}) {
        const auto error = runnerError(runner, command);
        EXPECT_EQ(error.kind(), CommandRunnerError::Kind::launchFailed) << command.executable;
        EXPECT_EQ(std::string(error.what()).rfind("failed to launch command: ", 0), 0u) << error.what();
    }
    EXPECT_STREQ(runnerError(runner, missing).what(),
                 "failed to launch command: could not run \u201C/no/such/program\u201D: No such file or directory");
}

TEST(ProcessCommandRunner, WorkingDirectoryExpandsALeadingTilde) {
    mirelo::testing::TempDir home;
    std::filesystem::create_directories(home / "notes/today");
    FixedEnvironment environment{{"HOME", home.path().string()}};
    ProcessCommandRunner runner(environment);
    // The -P option prints the real folder with links resolved, so the comparison holds as long as
    // the temporary path contains none.
    ExternalCommand command = shell("pwd -P");
    command.workingDirectory = "~/notes/today";
    EXPECT_EQ(runner.run(command, std::nullopt).stdout, (home / "notes/today").string() + "\n");
}

TEST(ProcessCommandRunner, CommandEnvironmentGoesOverTheAppsWholeEnvironment) {
    FixedEnvironment environment{{"SHARED", "app"}, {"APP_ONLY", "kept"}};
    ProcessCommandRunner runner(environment);
    ExternalCommand command = shell(R"(printf '%s %s %s' "$SHARED" "$APP_ONLY" "$COMMAND_ONLY")");
    // SHARED is in both sets and the command's value wins; APP_ONLY shows that the app's variables
    // are added to, not replaced.
    command.environment = {{"SHARED", "command"}, {"COMMAND_ONLY", "added"}};
    EXPECT_EQ(runner.run(command, std::nullopt).stdout, "command kept added");
}

TEST(ProcessCommandRunner, StandardInputIsDeliveredWholeOrEmpty) {
    ProcessCommandRunner runner;
    std::string big;
    // About 3 MiB, far more than a Linux pipe buffers by default (64 KiB). A runner that wrote all
    // the input before reading would block for good, as cat stops reading while its own output is
    // not collected.
    for (int i = 0; big.size() < 3 * 1024 * 1024; ++i) big += "line " + std::to_string(i) + "\n";

    EXPECT_EQ(runner.run(shell("cat"), big).stdout, big);  // more than a pipe holds, both ways at once
    // Both no input and empty input must close the child's standard input at once, or cat would
    // wait for more until the time-out.
    EXPECT_EQ(runner.run(shell("cat; echo eof"), std::nullopt).stdout, "eof\n");
    EXPECT_EQ(runner.run(shell("cat; echo eof"), std::string()).stdout, "eof\n");

    // A child that exits without reading its input does not fail the run.
    const CommandResult ignored = runner.run(shell("echo done"), big);
    // Writing to a pipe whose reader has gone gives SIGPIPE or EPIPE on POSIX systems; neither may
    // end the test process or hide the exit code.
    EXPECT_EQ(ignored.exitCode, 0);
    EXPECT_EQ(ignored.stdout, "done\n");
}

TEST(ProcessCommandRunner, CollectsLargeOutputOnBothStreams) {
    ProcessCommandRunner runner;
    // The streams are filled one after the other, so a runner that read the error stream to its
    // end first would leave the first command stuck on a full pipe. The zero bytes also show that
    // the output is not treated as a C string.
    const CommandResult result =
        runner.run(shell("/usr/bin/head -c 1000000 /dev/zero; /usr/bin/head -c 300000 /dev/zero >&2"), std::nullopt);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.stdout, std::string(1000000, '\0'));
    EXPECT_EQ(result.stderr, std::string(300000, '\0'));
}

TEST(ProcessCommandRunner, ATimeOutOfZeroEndsARunningChildAtOnce) {
    ProcessCommandRunner runner;
    // Zero is a real deadline and does not mean "no limit", which would let the child sleep for 30
    // seconds.
    const auto error = runnerError(runner, shell("/bin/sleep 30", 0));
    EXPECT_EQ(error.kind(), CommandRunnerError::Kind::timedOut);
    EXPECT_EQ(error.seconds(), 0);
    EXPECT_STREQ(error.what(), "command timed out after 0s");
}

TEST(ProcessCommandRunner, AChildThatIgnoresTheTerminateRequestLivesOnAfterTheRunFailed) {
    mirelo::testing::TempDir dir;
    const auto marker = dir / "marker";
    ProcessCommandRunner runner;
    // The loop takes at least 40 x 0.05 s = 2 seconds, so the deadline of 1 second falls in the
    // middle. The trap records the request and lets the script go on to its last line.
    ExternalCommand command = shell(R"(trap 'echo term >> "$MARKER"' TERM
echo started >> "$MARKER"
i=0; while [ $i -lt 40 ]; do /bin/sleep 0.05; i=$((i+1)); done
echo lived >> "$MARKER")",
                                    1);
    command.environment = {{"MARKER", marker.string()}};

    // The first check after this has to see the file before "lived" is added, which leaves it
    // about a second. A run that waited for the child to finish would come back too late for that.
    const auto error = runnerError(runner, command);
    EXPECT_EQ(error.kind(), CommandRunnerError::Kind::timedOut);
    EXPECT_STREQ(error.what(), "command timed out after 1s");
    // The run failed without waiting for the child, which got the request and carries on.
    EXPECT_TRUE(eventuallyHolds(marker, "started\nterm\n"));
    EXPECT_TRUE(eventuallyHolds(marker, "started\nterm\nlived\n"));
}

TEST(ProcessCommandRunner, TheTimeOutStopsAShellScriptsChildrenToo) {
    mirelo::testing::TempDir dir;
    ProcessCommandRunner runner;
    // In both cases the time-out must reach a process the runner did not start itself. The second
    // one also shows that the shell's exit does not end the run while a child still holds the
    // output.
    struct Case {
        const char* what;
        std::string script;
    } const cases[] = {
        // The shell waits for its child.
        {"waiting", R"(/bin/sleep 30 & echo $! > "$PIDFILE"; wait)"},
        // The shell is gone at once; its child holds the output open.
        {"exited", R"(/bin/sleep 30 & echo $! > "$PIDFILE")"},
    };
    for (const auto& c : cases) {
        const auto pidFile = dir / (std::string(c.what) + ".pid");
        ExternalCommand command = shell(c.script, 1);
        command.environment = {{"PIDFILE", pidFile.string()}};
        const auto error = runnerError(runner, command);
        EXPECT_EQ(error.kind(), CommandRunnerError::Kind::timedOut) << c.what;
        // The script writes the number right after starting the child, well before the deadline of
        // 1 second, so the file is complete here.
        const pid_t grandchild = std::stoi(processCommandRunnerReadFile(pidFile));
        EXPECT_TRUE(eventuallyEnded(grandchild)) << c.what;
    }
}

// One runner is shared by eight threads, so a run must not keep its state where another would find
// it. The futures are declared after the runner, and those from std::async wait for their task
// when destroyed, so the runner outlives every run even if a check fails.
TEST(ProcessCommandRunner, RunsMayOverlapAndEachEndsExactlyOnce) {
    ProcessCommandRunner runner;
    std::vector<std::future<std::string>> runs;
    for (int i = 0; i < 8; ++i)
        runs.push_back(std::async(std::launch::async, [&runner, i] {
            return runner.run(shell("/bin/sleep 0.1; echo " + std::to_string(i)), std::nullopt).stdout;
        }));
    // Each command prints its own number, so output that reached the wrong run would show as a
    // mismatch.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(runs[static_cast<size_t>(i)].get(), std::to_string(i) + "\n");

    // A child that ends just as its deadline passes gives either outcome, never both.
    for (int i = 0; i < 20; ++i) {
        // With a deadline of zero, the exit and the time-out race each other. Twenty rounds give
        // both orders a chance; an exit code other than 0 or another kind of error fails the test.
        try {
            EXPECT_EQ(runner.run(shell("exit 0", 0), std::nullopt).exitCode, 0);
        } catch (const CommandRunnerError& error) {
            EXPECT_EQ(error.kind(), CommandRunnerError::Kind::timedOut);
        }
    }
}

}  // namespace
