/*
 * Exercises the threading helpers: a queue that runs its items in order, sleeps that a stop token
 * can end, timers and a value that is set once. Ordering is tested by letting threads race and
 * counting afterwards. Time limits are far from the expected durations, so a slow machine does not
 * change the result.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/foundation/Cancellation.h"
#include "platform/foundation/OneShot.h"
#include "platform/foundation/CancellationError.h"
#include "platform/foundation/SerialQueue.h"
#include "platform/foundation/Timer.h"

using namespace platform::foundation;
using namespace std::chrono_literals;

namespace {

TEST(SerialQueue, RunsItemsOneAtATimeInSubmissionOrder) {
    // Neither this vector nor the overlap flag has a lock: the queue's promise to run one item at
    // a time protects them, and drain() comes before the first read here.
    std::vector<int> seen;
    std::atomic<int> running{0};
    bool overlapped = false;
    {
        SerialQueue queue("test.serial");
        for (int i = 0; i < 200; ++i) {
            queue.async([&, i] {
                // fetch_add() returns the value before the addition, so anything but 0 means that
                // another item is still between its two counter steps.
                if (running.fetch_add(1) != 0) overlapped = true;
                seen.push_back(i);
                running.fetch_sub(1);
            });
        }
        queue.drain();
        EXPECT_EQ(seen.size(), 200u);
    }
    for (int i = 0; i < 200; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)], i);
    EXPECT_FALSE(overlapped);
}

TEST(SerialQueue, DestructionRunsWhatIsQueuedAndSurvivesAThrowingItem) {
    std::atomic<int> count{0};
    {
        SerialQueue queue("test.serial");
        // The exception must neither end the queue's thread nor reach the test. The 50 items
        // behind it still have to run before the destructor returns, which is why the count is
        // read after the block.
        queue.async([] { throw std::runtime_error("boom"); });
        for (int i = 0; i < 50; ++i) queue.async([&] { ++count; });
    }
    EXPECT_EQ(count.load(), 50);
}

TEST(SerialQueue, SyncRunsOnTheQueueThread) {
    SerialQueue queue("test.serial");
    bool onQueue = false;
    // sync() returns only after the item has run, so the flag can be read right away without a
    // lock.
    queue.sync([&] { onQueue = queue.isCurrent(); });
    EXPECT_TRUE(onQueue);
    EXPECT_FALSE(queue.isCurrent());
}

TEST(Cancellation, SleepEndsEarlyWhenStopped) {
    std::stop_source source;
    std::thread stopper([&] {
        std::this_thread::sleep_for(20ms);
        source.request_stop();
    });
    const auto start = std::chrono::steady_clock::now();
    // False says that the stop ended the sleep. The limit of 10 seconds lies well under the 30
    // asked for, so only an early wake-up can pass.
    EXPECT_FALSE(Cancellation::sleepFor(30s, source.get_token()));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    stopper.join();
    EXPECT_THROW(Cancellation::check(source.get_token()), CancellationError);
    EXPECT_TRUE(Cancellation::sleepFor(1ms, std::stop_token{}));
}

TEST(Timer, RepeatsUntilCancelledAndNeverFiresAfterCancel) {
    std::atomic<int> ticks{0};
    Timer timer(2ms, Timer::Repeat::repeating, [&] { ++ticks; });
    while (ticks.load() < 3) std::this_thread::sleep_for(1ms);
    // Once cancel() returns the count may no longer move, so a tick already under way has to be
    // finished by then.
    timer.cancel();
    const int after = ticks.load();
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(ticks.load(), after);
}

TEST(Timer, OnceFiresOnce) {
    std::atomic<int> ticks{0};
    {
        Timer timer(1ms, Timer::Repeat::once, [&] { ++ticks; });
        // Thirty times the interval, long enough for a timer that wrongly repeats to show a second
        // tick.
        std::this_thread::sleep_for(30ms);
    }
    EXPECT_EQ(ticks.load(), 1);
}

TEST(Timer, CancelledBeforeItsTimeNeverFires) {
    std::atomic<int> ticks{0};
    {
        // The timer is destroyed at the end of this block, an hour early, which must cancel it
        // without waiting for its time.
        Timer timer(1h, Timer::Repeat::once, [&] { ++ticks; });
    }
    EXPECT_EQ(ticks.load(), 0);
}

}  // namespace

namespace {

TEST(OneShot, FirstCompletionWinsAcrossThreads) {
    platform::foundation::OneShot<int> shot;
    std::vector<std::thread> racers;
    std::atomic<int> winners{0};
    for (int i = 0; i < 8; ++i)
        racers.emplace_back([&, i] {
            // The number is copied into each thread, since the loop goes on changing it.
            // complete() tells just one caller that its value was taken.
            if (shot.complete(i)) ++winners;
        });
    for (auto& r : racers) r.join();
    EXPECT_EQ(winners.load(), 1);
    const auto value = shot.wait();
    ASSERT_TRUE(value);
    // A late completion is refused and leaves the first value in place, so waiting again gives the
    // same answer.
    EXPECT_FALSE(shot.complete(99));
    EXPECT_EQ(shot.wait(), value);
}

TEST(OneShot, WaitingEndsAtTheDeadlineOrWhenStopped) {
    platform::foundation::OneShot<std::string> shot;
    // Running out of time or being stopped gives an empty result but does not use up the shot:
    // "done" is still accepted below.
    EXPECT_FALSE(shot.waitFor(5ms));
    std::stop_source source;
    source.request_stop();
    EXPECT_FALSE(shot.wait(source.get_token()));
    std::thread later([&] {
        std::this_thread::sleep_for(5ms);
        shot.complete("done");
    });
    EXPECT_EQ(shot.waitFor(30s), "done");
    later.join();
}

}  // namespace
