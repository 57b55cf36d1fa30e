/*
 * Checks that a scheduled timer keeps ticking while its handle lives and stops once the handle is
 * reset.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/foundation/ThreadTimerSource.h"

using namespace std::chrono_literals;
using platform::foundation::ThreadTimerSource;

namespace {

TEST(ThreadTimerSource, TicksRepeatUntilTheTimerIsDropped) {
    ThreadTimerSource source;
    std::atomic<int> ticks{0};
    auto timer = source.schedule(5ms, [&] { ++ticks; });
    // Waits about two seconds at least before giving up, but leaves as soon as three ticks are in.
    for (int i = 0; i < 400 && ticks < 3; ++i) std::this_thread::sleep_for(5ms);
    EXPECT_GE(ticks.load(), 3);
    timer.reset();
    const int after = ticks.load();
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(ticks.load(), after) << "no tick after the handle is gone";
}

}  // namespace
