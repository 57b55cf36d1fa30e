#include "BinaryFixture.h"

namespace mirelo::testing {
namespace {

using std::chrono::milliseconds;

TEST_F(BinaryFixture, ASecondStartShowsTheFirstAndEnds) {
    auto first = start();
    ASSERT_TRUE(waitUntilOffered());
    auto second = start();
    const auto outcome = second->wait(milliseconds(10000));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->terminationStatus, 0);
    EXPECT_TRUE(first->running());
    EXPECT_EQ(owner(), first->pid());
}

TEST_F(BinaryFixture, AStartDuringTheQuitWaitTakesOverAfterIt) {
    usePulse();
    auto first = start();
    ASSERT_TRUE(waitUntilOffered());
    ASSERT_EQ(run({"start-session", "standup"}).terminationStatus, 0);
    ASSERT_TRUE(waitUntil([&] { return pulse->sourceOutputCount() > 0; })) << log();
    first->signal(SIGTERM);
    ASSERT_TRUE(waitUntil([&] { return logged("relaunch: quitting"); }));
    auto second = start();
    const auto ended = first->wait(milliseconds(10000));
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->terminationStatus, 0);
    ASSERT_TRUE(waitUntil([&] { return owner() == second->pid(); }, milliseconds(15000)));
    EXPECT_TRUE(second->running());
    EXPECT_TRUE(logged("app: the running instance is quitting — waiting to take over"));
    ASSERT_TRUE(waitUntil([&] { return logged("relaunch: resuming"); })) << log();
}

}  // namespace
}  // namespace mirelo::testing
