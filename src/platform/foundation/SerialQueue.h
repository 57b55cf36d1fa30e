#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace platform::foundation {

// One owned, named worker thread that runs submitted work items one at a time, in the order
// they were submitted. async() never blocks on the work itself. Destruction runs what is
// still queued, then stops the thread. A work item that throws is dropped; the queue goes on.
class SerialQueue {
public:
    explicit SerialQueue(std::string name);
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    void async(std::function<void()> work);
    // Blocks until every item submitted before this call has run. Must not be called from
    // the queue's own thread.
    void drain();
    // Runs `work` on the queue and waits for it.
    void sync(const std::function<void()>& work);

    const std::string& name() const { return name_; }
    bool isCurrent() const { return std::this_thread::get_id() == worker_.get_id(); }

private:
    void run(std::stop_token stop);

    std::string name_;
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::deque<std::function<void()>> items_;
    std::jthread worker_;
};

}  // namespace platform::foundation
