#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace aurivox::detail {

// One thread kept for tasks handed to it one at a time: each runs while its caller goes on with
// other work, and the caller waits for it before using what it made. Kept for its owner's life,
// so that a streaming engine does not start a thread of its own for every chunk (with the setup
// every new thread costs in the libraries the task calls into). The thread starts with the
// first task and ends with the object, which waits for a task still running. A task must not
// throw. Not for concurrent use: one owner hands tasks over and waits for them.
class WorkerThread {
public:
    WorkerThread() = default;
    ~WorkerThread() = default;
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Hands the task over; the one before must have been waited for.
    void run(std::function<void()> task);
    // Returns once the task handed over last has finished; at once when none is running.
    void wait();

private:
    void loop(const std::stop_token& stop);

    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::function<void()> task_;
    bool running_ = false;  // a task handed over and not yet finished
    std::jthread thread_;   // last: stopped and joined before the rest goes
};

}  // namespace aurivox::detail
