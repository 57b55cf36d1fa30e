#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "app/capture/OwnProcesses.h"
#include "platform/foundation/ChildProcess.h"
#include "support/TempDir.h"

namespace mirelo {
namespace {

using platform::foundation::ChildProcess;

// By default the program is the one running: this process and what it starts are its own,
// what started it is not.
TEST(OwnProcesses, OfThisProgramAreThisProcessAndWhatItStarted) {
    const auto own = OwnProcesses::ofThisProgram();
    EXPECT_TRUE(own.includes(static_cast<int>(::getpid())));
    EXPECT_FALSE(own.includes(static_cast<int>(::getppid())));
    EXPECT_FALSE(own.includes(1));

    ChildProcess::Launch launch;
    launch.executable = "/bin/sh";
    launch.arguments = {"-c", "sleep 60; :"};  // a shell that waits on a child of its own
    auto child = ChildProcess::launch(launch, [](ChildProcess::Outcome) {});
    EXPECT_TRUE(own.includes(child->processIdentifier()));
    child->terminate();
}

// Any process running the program's file is an instance of it, whoever started it, and so is
// what it starts; a process id given stands for that process alone.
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
    instance->terminate();
    other->terminate();
}

}  // namespace
}  // namespace mirelo
