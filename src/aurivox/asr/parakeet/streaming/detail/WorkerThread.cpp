/*
 * Passes tasks from one owner to a lasting thread through a single slot guarded by a mutex. Both
 * sides wait on the same condition variable, one for a task and the other for its completion.
 */
#include "aurivox/asr/parakeet/streaming/detail/WorkerThread.h"

#include <utility>

namespace aurivox::detail {

void WorkerThread::run(std::function<void()> task) {
    {
        const std::lock_guard lock(mutex_);
        task_ = std::move(task);
        running_ = true;
    }
    // The task is stored before the thread starts, so the new loop finds it without a
    // notification.
    if (!thread_.joinable()) {
        thread_ = std::jthread([this](std::stop_token stop) { loop(stop); });
    } else {
        changed_.notify_all();
    }
}

void WorkerThread::wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !running_; });
}

void WorkerThread::loop(const std::stop_token& stop) {
    std::unique_lock lock(mutex_);
    for (;;) {
        // A stop request ends the loop only when the slot is empty; a task already handed over
        // still runs.
        if (!changed_.wait(lock, stop, [this] { return static_cast<bool>(task_); })) return;
        std::function<void()> task = std::move(task_);
        task_ = nullptr;
        // Unlocked during the task so that the owner can enter wait() meanwhile.
        lock.unlock();
        task();
        task = nullptr;  // what it holds goes before the owner hears it has finished
        lock.lock();
        running_ = false;
        changed_.notify_all();
    }
}

}  // namespace aurivox::detail
