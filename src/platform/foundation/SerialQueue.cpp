/*
 * Runs queued work on one thread. async() appends under the mutex and wakes run(), which takes
 * items from the front; sync() and drain() are an async() item plus a wait for it.
 */
#include "platform/foundation/SerialQueue.h"

#include <pthread.h>

#include <future>

namespace platform::foundation {

SerialQueue::SerialQueue(std::string name) : name_(std::move(name)) {
    // Started in the body, once the mutex, condition and deque that run() uses exist.
    worker_ = std::jthread([this](std::stop_token stop) { run(stop); });
    // Linux limits thread names to 15 bytes; keep the most specific end of a reverse-DNS label.
    std::string shortName = name_.size() > 15 ? name_.substr(name_.size() - 15) : name_;
    pthread_setname_np(worker_.native_handle(), shortName.c_str());
}

SerialQueue::~SerialQueue() {
    worker_.request_stop();
    wake_.notify_all();
    worker_.join();
}

void SerialQueue::async(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        items_.push_back(std::move(work));
    }
    wake_.notify_one();
}

void SerialQueue::drain() {
    sync([] {});
}

void SerialQueue::sync(const std::function<void()>& work) {
    std::promise<void> done;
    auto finished = done.get_future();
    // Capturing by reference works because this call does not return before the item has run.
    async([&] {
        try {
            work();
        } catch (...) {
        }
        // Reached even when work throws, since otherwise the caller would wait forever; the
        // exception itself is not passed on.
        done.set_value();
    });
    finished.wait();
}

void SerialQueue::run(std::stop_token stop) {
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(mutex_);
            // Returns on a stop request even with items queued; those still run, one per pass,
            // until the deque is empty.
            wake_.wait(lock, stop, [this] { return !items_.empty(); });
            if (items_.empty()) return;  // stop requested and nothing left to run
            work = std::move(items_.front());
            items_.pop_front();
        }
        try {
            work();
        } catch (...) {
        }
    }
}

}  // namespace platform::foundation
