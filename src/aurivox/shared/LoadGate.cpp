/*
 * Lets one caller load while others sleep; leave() publishes the outcome through the counter and
 * error fields, which enter() reads under the same mutex.
 */
#include "aurivox/shared/LoadGate.h"

#include "platform/foundation/CancellationError.h"

namespace aurivox {

bool LoadGate::enter(std::unique_lock<std::mutex>& lock, const std::function<bool()>& isLoaded,
                     std::stop_token stop) {
    for (;;) {
        if (isLoaded()) return false;
        if (!loading_) break;
        // Waiting on the count, not on loading_, still wakes a waiter when another caller has
        // already begun the next load: seen 4, now 5.
        const std::uint64_t seen = loadsFinished_;
        if (!finished_.wait(lock, stop, [&] { return loadsFinished_ != seen; })) {
            throw platform::foundation::CancellationError();
        }
        // A stopped load falls through to the loop, where one waiter becomes the loader.
        if (lastError_ && !lastStopped_) std::rethrow_exception(lastError_);
    }
    loading_ = true;
    return true;
}

void LoadGate::leave(std::unique_lock<std::mutex>& lock, std::exception_ptr error) {
    bool stopped = false;
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const platform::foundation::CancellationError&) {
            stopped = true;
        } catch (...) {
        }
    }
    loading_ = false;
    ++loadsFinished_;
    // A successful load stores null here, clearing an earlier failure.
    lastError_ = error;
    lastStopped_ = stopped;
    lock.unlock();
    finished_.notify_all();
    if (error) std::rethrow_exception(error);
}

}  // namespace aurivox
