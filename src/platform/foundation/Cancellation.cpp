/*
 * Sleeps on a condition variable that nothing notifies, so the deadline or the stop token ends the
 * wait, and check() turns a triggered token into an exception.
 */
#include "platform/foundation/Cancellation.h"

#include "platform/foundation/CancellationError.h"

namespace platform::foundation {

bool Cancellation::sleepUntil(std::chrono::steady_clock::time_point deadline, std::stop_token stop) {
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    const bool stopped = wake.wait_until(lock, stop, deadline, [] { return false; });
    // The wait returns its predicate's value, false either way, so the token itself tells a stop
    // from a time-out.
    return !stopped && !stop.stop_requested();
}

void Cancellation::check(const std::stop_token& stop) {
    if (stop.stop_requested()) throw CancellationError();
}

}  // namespace platform::foundation
