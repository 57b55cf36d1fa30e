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

}  // namespace
}  // namespace mirelo::testing
