#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stop_token>

namespace platform::foundation {

// A value delivered exactly once, from any thread, and waited for with an optional deadline.
// The first complete() wins; later ones are ignored and return false, so racing parties (a
// finished job and its time-out, say) can all try to finish it safely.
template <typename T>
class OneShot {
public:
    bool complete(T value) {
        {
            std::lock_guard lock(mutex_);
            if (value_) return false;
            value_.emplace(std::move(value));
        }
        ready_.notify_all();
        return true;
    }

    bool isComplete() const {
        std::lock_guard lock(mutex_);
        return value_.has_value();
    }

    // Waits for the value; no value when `stop` fires first.
    std::optional<T> wait(std::stop_token stop = {}) {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, stop, [this] { return value_.has_value(); });
        return value_;
    }

    // Waits for the value until `deadline`; no value when the deadline passes or `stop` fires first.
    std::optional<T> waitUntil(std::chrono::steady_clock::time_point deadline, std::stop_token stop = {}) {
        std::unique_lock lock(mutex_);
        ready_.wait_until(lock, stop, deadline, [this] { return value_.has_value(); });
        return value_;
    }

    template <typename Rep, typename Period>
    std::optional<T> waitFor(std::chrono::duration<Rep, Period> timeout, std::stop_token stop = {}) {
        return waitUntil(std::chrono::steady_clock::now() + timeout, std::move(stop));
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable_any ready_;
    std::optional<T> value_;
};

}  // namespace platform::foundation
