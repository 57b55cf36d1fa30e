#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>

namespace platform::foundation {

// Waiting that a stop token can cut short.
class Cancellation {
public:
    // Sleeps for `duration` unless `stop` is triggered first. True when the full time passed.
    template <typename Rep, typename Period>
    static bool sleepFor(std::chrono::duration<Rep, Period> duration, std::stop_token stop) {
        return sleepUntil(std::chrono::steady_clock::now() + duration, std::move(stop));
    }
    static bool sleepUntil(std::chrono::steady_clock::time_point deadline, std::stop_token stop);

    // Throws CancellationError when `stop` has been triggered.
    static void check(const std::stop_token& stop);
};

}  // namespace platform::foundation
