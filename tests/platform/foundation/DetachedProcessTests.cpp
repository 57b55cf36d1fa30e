/*
 * Starts programs that run on their own and looks up programs by name in PATH. A detached program
 * hands back no output, so the test writes a small shell script that records what it sees in a
 * file, then polls for that file. Failures to start must still reach the caller as exceptions.
 */
#include "platform/foundation/DetachedProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/foundation/ChildProcessError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/FixedEnvironment.h"
#include "platform/foundation/SearchPath.h"
#include "support/TempDir.h"

namespace {

using platform::foundation::ChildProcessError;
using platform::foundation::DetachedProcess;
using platform::foundation::FileIO;
using platform::foundation::FixedEnvironment;
using platform::foundation::searchPath;
using mirelo::testing::TempDir;

// Writes a shell script and marks it executable, without which it could not be started. The name
// may contain a subfolder, which has to exist already.
std::filesystem::path script(const TempDir& dir, const std::string& name, const std::string& body) {
    const auto path = dir / name;
    FileIO::write(path, "#!/bin/sh\n" + body);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

bool waitForFile(const std::filesystem::path& path) {
    // 500 rounds of 10 milliseconds give the program about 5 seconds to produce its file before
    // the test gives up.
    for (int i = 0; i < 500; ++i) {
        if (std::filesystem::exists(path)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(DetachedProcess, RunsTheProgramAloneWithItsWordsAndEnvironment) {
    TempDir dir;
    const auto out = dir / "out";
    // The script reports its two words, its environment, where its input and output lead, whether
    // it heads its own process group and whether descriptor $3 is open. It collects this in a
    // temporary file and renames it at the end, so the awaited file appears only when complete.
    const auto program = script(dir, "child",
                                "in=$(readlink /proc/$$/fd/0); out=$(readlink /proc/$$/fd/1)\n"
                                "group=$(ps -o pgid= -p $$ | tr -d ' ')\n"
                                "if [ -e /proc/$$/fd/$3 ]; then fds=inherited; else fds=closed; fi\n"
                                "printf '%s|' \"$1\" \"$2\" \"$GREETING\" \"${HOME:-unset}\" \"$in\" \"$out\" > \"$OUT.tmp\"\n"
                                "[ \"$group\" = \"$$\" ] && echo leader >> \"$OUT.tmp\"\n"
                                "echo $fds >> \"$OUT.tmp\"; mv \"$OUT.tmp\" \"$OUT\"\n");
    // A descriptor this process left open for children stays out of the program all the same.
    const int open = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(open, 0);
    // "$two" has to arrive as written, which shows that no shell expands the words on the way.
    // HOME is left out and must be reported as unset.
    const auto pid = DetachedProcess::start(program, {"one word", "$two", std::to_string(open)},
                                            {{"GREETING", "hi there"}, {"OUT", out.string()}, {"PATH", "/usr/bin:/bin"}});
    EXPECT_GT(pid, 0);
    ASSERT_TRUE(waitForFile(out));
    ::close(open);
    // printf ends without a newline, so "leader" follows the last bar directly, and only if the
    // group id equals the process id.
    EXPECT_EQ(FileIO::read(out), "one word|$two|hi there|unset|/dev/null|/dev/null|leader\nclosed\n");
}

TEST(DetachedProcess, AProgramThatCannotRunIsReported) {
    TempDir dir;
    EXPECT_THROW(DetachedProcess::start(dir / "missing", {}, {}), ChildProcessError);
    // This file exists but has no execute permission, so the failure comes from running it, not
    // from finding it.
    FileIO::write(dir / "plain", "not a program");
    EXPECT_THROW(DetachedProcess::start(dir / "plain", {}, {}), ChildProcessError);
}

TEST(SearchPath, FindsTheFirstExecutableOfTheNameInPath) {
    TempDir dir;
    std::filesystem::create_directories(dir / "a");
    std::filesystem::create_directories(dir / "b");
    FileIO::write(dir / "a" / "tool", "not executable");
    TempDir none;
    const auto tool = script(dir, "b/tool", "exit 0\n");
    // The search has to get past an empty entry, a relative one and the folder whose "tool" is not
    // executable before it reaches the script in "b".
    const FixedEnvironment env{{"PATH", ":relative:" + (dir / "a").string() + ":" + (dir / "b").string()}};
    EXPECT_EQ(searchPath("tool", env), tool);
    EXPECT_EQ(searchPath("missing", env), std::nullopt);
    // A name with a slash is not looked up, although "b/tool" does exist below this folder.
    EXPECT_EQ(searchPath("b/tool", FixedEnvironment{{"PATH", dir.path().string()}}), std::nullopt);
    EXPECT_EQ(searchPath("", env), std::nullopt);
}

}  // namespace
