#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <stop_token>
#include <type_traits>
#include <utility>

#include "aurivox/shared/download/RetryPolicy.h"
#include "platform/foundation/CancellationError.h"

namespace aurivox {

// The bookkeeping of an object that loads its resources once, guarded by the owner's own mutex.
// A caller that arrives while another caller's load runs waits for it and takes its outcome, its
// error included, instead of downloading into the same folder a second time; when that load was
// cancelled, the waiter loads itself. The owner's lock is never held while a load runs, so the
// owner's other calls go on meanwhile.
class SharedLoad {
public:
    // Called with `lock` held on the owner's mutex, and returns with it held. Returns false at
    // once while `isLoaded()`; otherwise waits for a running load, or runs `load()` without the
    // lock, hands its result to `publish` under the lock again and returns true. The load's error
    // is rethrown (nothing is published then); a stop while waiting throws CancellationError.
    template <typename IsLoaded, typename Load, typename Publish>
    bool run(std::unique_lock<std::mutex>& lock, const std::stop_token& stop, IsLoaded&& isLoaded, Load&& load,
             Publish&& publish) {
        for (;;) {
            if (isLoaded()) return false;
            if (!loading_) break;
            const std::uint64_t seen = finished_;
            if (!changed_.wait(lock, stop, [&] { return finished_ != seen; }))
                throw platform::foundation::CancellationError();
            if (lastError_ && !lastCancelled_) std::rethrow_exception(lastError_);
        }
        loading_ = true;
        lock.unlock();

        std::optional<std::invoke_result_t<Load&>> result;
        std::exception_ptr error;
        try {
            result.emplace(load());
        } catch (...) {
            error = std::current_exception();
        }

        lock.lock();
        if (result) publish(std::move(*result));
        loading_ = false;
        ++finished_;
        lastError_ = error;
        lastCancelled_ = error && RetryPolicy::isCancellation(error);
        changed_.notify_all();
        if (error) std::rethrow_exception(error);
        return true;
    }

private:
    std::condition_variable_any changed_;
    bool loading_ = false;
    std::uint64_t finished_ = 0;
    std::exception_ptr lastError_;
    bool lastCancelled_ = false;
};

}  // namespace aurivox
