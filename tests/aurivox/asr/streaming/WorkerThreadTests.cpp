#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "aurivox/asr/parakeet/streaming/detail/WorkerThread.h"

using aurivox::detail::WorkerThread;

namespace {

TEST(WorkerThread, TasksRunOneAfterAnotherOnOneThreadBesideTheCaller) {
    WorkerThread worker;
    std::vector<int> results;
    std::set<std::thread::id> threads;
    for (int task = 0; task < 5; ++task) {
        worker.run([&results, &threads, task] {
            threads.insert(std::this_thread::get_id());
            results.push_back(task * task);
        });
        worker.wait();
        // What the task made is there once wait() returns.
        ASSERT_EQ(results.size(), static_cast<std::size_t>(task + 1));
        EXPECT_EQ(results.back(), task * task);
    }
    ASSERT_EQ(threads.size(), 1u);  // the thread is kept, not started afresh for every task
    EXPECT_NE(*threads.begin(), std::this_thread::get_id());
}

TEST(WorkerThread, WaitReturnsAtOnceWhenNoTaskRuns) {
    WorkerThread unused;
    unused.wait();  // before any task: no thread to wait for
    WorkerThread worker;
    worker.run([] {});
    worker.wait();
    worker.wait();  // the task is done; a second wait does not block
}

TEST(WorkerThread, WhatTheTaskHoldsIsReleasedBeforeWaitReturns) {
    WorkerThread worker;
    auto held = std::make_shared<int>(7);
    worker.run([copy = held] { EXPECT_EQ(*copy, 7); });
    worker.wait();
    // The caller may reuse what the task held as soon as it has waited.
    EXPECT_EQ(held.use_count(), 1);
}

}  // namespace
