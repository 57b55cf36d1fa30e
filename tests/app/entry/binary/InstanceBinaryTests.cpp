#include "BinaryFixture.h"

namespace mirelo::testing {
namespace {

using std::chrono::milliseconds;

TEST_F(BinaryFixture, ASecondStartShowsTheFirstAndEnds) {
    auto first = start();
    ASSERT_TRUE(waitUntilOffered());
    auto second = start();
    // Generous: the second start's hand-over on the bus is slow on a heavily loaded machine.
    const auto outcome = second->wait(milliseconds(60000));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->terminationStatus, 0);
    // It says why it ends.
    EXPECT_NE(outcome->standardError.find("mirelo: Mirelo is already running (process " + std::to_string(first->pid()) +
                                          "); it was asked to show itself"),
              std::string::npos)
        << outcome->standardError;
    EXPECT_TRUE(first->running());
    EXPECT_EQ(owner(), first->pid());
}

// The start runs the program once more with SIGTERM blocked; ps and top still call it by its
// name, and its command line is the one it was given.
TEST_F(BinaryFixture, TheRestartedProgramKeepsItsName) {
    auto program = start();
    ASSERT_TRUE(waitUntilOffered());
    const auto read = [&](const char* file) {
        std::ifstream in("/proc/" + std::to_string(program->pid()) + "/" + file);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    EXPECT_EQ(read("comm"), "mirelo\n");
    const std::string commandLine = read("cmdline");
    EXPECT_EQ(std::filesystem::path(commandLine.substr(0, commandLine.find('\0'))).filename(), "mirelo");
}

TEST_F(BinaryFixture, AStartDuringTheQuitWaitTakesOverAfterIt) {
    usePulse();
    auto first = start();
    ASSERT_TRUE(waitUntilOffered());
    ASSERT_EQ(run({"start-session", "standup"}).terminationStatus, 0);
    ASSERT_TRUE(waitUntil([&] { return pulse->sourceOutputCount() > 0; })) << log();
    first->signal(SIGTERM);
    ASSERT_TRUE(waitUntil([&] { return logged("relaunch: quitting"); })) << log();
    // Usually the second start finds the first still in its quit wait and waits for the name;
    // on a slow machine the first may be gone before it asks. Either way it takes over.
    auto second = start();
    const auto ended = first->wait(milliseconds(10000));
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->terminationStatus, 0);
    ASSERT_TRUE(waitUntil([&] { return owner() == second->pid(); }, milliseconds(15000)));
    EXPECT_TRUE(second->running());
    ASSERT_TRUE(waitUntil([&] { return logged("relaunch: resuming"); })) << log();
}

// A start that finds the name held by an instance that cannot answer (stopped here; just
// killed, while the bus has not yet noticed, in the crash this stands for) waits for it instead
// of taking it for a running one, says so, and once the name passes to it goes on with the
// recording the other one was making.
TEST_F(BinaryFixture, AStartWhileTheInstanceCannotAnswerWaitsForItsNameAndResumesTheRecording) {
    usePulse();
    auto first = start();
    ASSERT_TRUE(waitUntilOffered());
    ASSERT_EQ(run({"start-session", "standup"}).terminationStatus, 0);
    // Recording, and known to be: the microphone's stream opens before the recording is noted
    // down for a next start, which a slow machine may not have reached yet.
    ASSERT_TRUE(waitUntil([&] { return pulse->sourceOutputCount() > 0 && logged("startRecording: capturing into"); }))
        << log();
    first->signal(SIGSTOP);

    auto second = start();
    const std::string waiting = "(process " + std::to_string(first->pid()) +
                                ") does not answer \u2014 waiting for it to end before starting";
    ASSERT_TRUE(waitUntil([&] { return logged(waiting) || !second->running(); }, milliseconds(60000))) << log();
    EXPECT_TRUE(second->running()) << log();
    first->signal(SIGKILL);
    ASSERT_TRUE(first->wait(milliseconds(10000)));

    ASSERT_TRUE(waitUntil([&] { return owner() == second->pid(); }, milliseconds(30000))) << log();
    ASSERT_TRUE(waitUntil([&] { return logged("relaunch: resuming"); })) << log();
    EXPECT_TRUE(waitUntil([&] { return pulse->sourceOutputCount() > 0; })) << log();
    second->signal(SIGTERM);
    const auto ended = second->wait(milliseconds(15000));
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->terminationStatus, 0);
    EXPECT_NE(ended->standardError.find(waiting), std::string::npos) << ended->standardError;
}

}  // namespace
}  // namespace mirelo::testing
