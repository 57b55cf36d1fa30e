/*
 * One thread per timer sleeps until a deadline, runs the callback and sets the next deadline,
 * until a stop request ends the sleep.
 */
#include "platform/foundation/Timer.h"

#include "platform/foundation/Cancellation.h"

namespace platform::foundation {

Timer::Timer(std::chrono::nanoseconds interval, Repeat repeat, std::function<void()> callback) {
    thread_ = std::jthread([interval, repeat, callback = std::move(callback)](std::stop_token stop) {
        auto next = std::chrono::steady_clock::now() + interval;
        while (Cancellation::sleepUntil(next, stop)) {
            callback();
            if (repeat == Repeat::once) return;
            next += interval;
            const auto now = std::chrono::steady_clock::now();
            // At a 10 ms interval, a tick due at 100 that ends at 135 is followed by one at 145,
            // not by a burst.
            if (next < now) next = now + interval;  // a slow callback skips missed ticks
        }
    });
}

Timer::~Timer() { cancel(); }

void Timer::cancel() {
    if (!thread_.joinable()) return;
    thread_.request_stop();
    // A thread cannot join itself.
    if (thread_.get_id() != std::this_thread::get_id()) thread_.join();
    else thread_.detach();
}

}  // namespace platform::foundation
