#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "app/capture/OwnProcesses.h"
#include "platform/foundation/ChildProcess.h"
#include "support/TempDir.h"

namespace mirelo {
namespace {

using platform::foundation::ChildProcess;

// By default the program is the one running: this process is its own; what started it is not,
// nor what it starts (a program opened for the user, and what that one starts in turn).
TEST(OwnProcesses, OfThisProgramIsThisProcessAloneAmongItsFamily) {
    const auto own = OwnProcesses::ofThisProgram();
    EXPECT_TRUE(own.includes(static_cast<int>(::getpid())));
    EXPECT_FALSE(own.includes(static_cast<int>(::getppid())));
    EXPECT_FALSE(own.includes(1));
    EXPECT_FALSE(own.includes(0));
    EXPECT_FALSE(own.includes(-1));

    ChildProcess::Launch launch;
    launch.executable = "/bin/sh";
    launch.arguments = {"-c", "sleep 60; :"};  // a shell that waits on a child of its own
    auto child = ChildProcess::launch(launch, [](ChildProcess::Outcome) {});
    EXPECT_FALSE(own.includes(child->processIdentifier()));
    child->terminate();
}

// Any process running the program's file is an instance of it, whoever started it; what an
// instance starts runs another program and is not; a process id given stands for that process
// alone.
TEST(OwnProcesses, AProcessRunningTheProgramIsOneOfThem) {
    const testing::TempDir dir;
    std::filesystem::copy_file("/bin/dash", dir / "program");
    std::filesystem::create_symlink(dir / "program", dir / "link");
    const OwnProcesses own(dir / "link", static_cast<int>(::getpid()));  // a link: the file it names is the program

    ChildProcess::Launch launch;
    launch.executable = dir / "program";
    launch.arguments = {"-c", "sleep 60; :"};
    auto instance = ChildProcess::launch(launch, [](ChildProcess::Outcome) {});
    EXPECT_TRUE(own.includes(instance->processIdentifier()));
    EXPECT_TRUE(own.includes(static_cast<int>(::getpid())));

    launch.executable = "/bin/sh";  // the same shell's code, another file
    auto other = ChildProcess::launch(launch, [](ChildProcess::Outcome) {});
    EXPECT_FALSE(own.includes(other->processIdentifier()));

    // The instance starts a program of another file ("sleep"), which waits as its child.
    launch.executable = dir / "program";
    launch.arguments = {"-c", "/bin/sleep 60; :"};
    auto parent = ChildProcess::launch(launch, [](ChildProcess::Outcome) {});
    // Its child, once it runs sleep (a forked child runs the instance's file until its exec).
    std::optional<int> started;
    for (int attempt = 0; attempt < 500 && !started; ++attempt) {
        std::ifstream children("/proc/" + std::to_string(parent->processIdentifier()) + "/task/" +
                               std::to_string(parent->processIdentifier()) + "/children");
        int pid = 0;
        std::error_code error;
        if (children >> pid &&
            std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error).filename() == "sleep")
            started = pid;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(started) << "the instance's child did not start";
    EXPECT_TRUE(own.includes(parent->processIdentifier()));
    EXPECT_FALSE(own.includes(*started));
    instance->terminate();
    other->terminate();
    parent->terminate();
}

}  // namespace
}  // namespace mirelo
