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

// The bookkeeping of an object that loads its resources once (a model store, a manager), guarded
// by the owner's own mutex. A caller that arrives while another caller's load runs waits for it
// and takes its outcome, its error included, instead of downloading into the same folder a second
// time; when that load was cancelled, the waiter loads itself. The owner's lock is never held while
// a load runs, so the owner's other calls go on meanwhile.
class SharedLoad {
public:
    // Called with `lock` held on the owner's mutex, and returns with it held. Returns false at
    // once while `isLoaded()` (asked under the lock), also after waiting for another caller's load;
    // otherwise runs `load()` without the lock and returns true. The load's error is rethrown; a
    // stop while waiting throws CancellationError.
    //
    // With `publish`, `load()` returns what it loaded and `publish` takes it under the lock (not
    // after a failure), so an owner can make a load visible all at once; without, `load()` stores
    // what it loads itself.
    template <typename IsLoaded, typename Load, typename Publish>
    bool run(std::unique_lock<std::mutex>& lock, const std::stop_token& stop, IsLoaded&& isLoaded, Load&& load,
             Publish&& publish) {
        if (!enter(lock, stop, isLoaded)) return false;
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
        leave(error);
        return true;
    }

    template <typename IsLoaded, typename Load>
    bool run(std::unique_lock<std::mutex>& lock, const std::stop_token& stop, IsLoaded&& isLoaded, Load&& load) {
        if (!enter(lock, stop, isLoaded)) return false;
        lock.unlock();
        std::exception_ptr error;
        try {
            load();
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        leave(error);
        return true;
    }

private:
    // True when this caller is to load; the others then wait until leave().
    template <typename IsLoaded>
    bool enter(std::unique_lock<std::mutex>& lock, const std::stop_token& stop, IsLoaded& isLoaded) {
        for (;;) {
            if (isLoaded()) return false;
            if (!loading_) break;
            const std::uint64_t seen = finished_;
            if (!changed_.wait(lock, stop, [&] { return finished_ != seen; }))
                throw platform::foundation::CancellationError();
            if (lastError_ && !lastCancelled_) std::rethrow_exception(lastError_);
        }
        loading_ = true;
        return true;
    }

    // Records the outcome, wakes the waiters and rethrows the load's error.
    void leave(const std::exception_ptr& error) {
        loading_ = false;
        ++finished_;
        lastError_ = error;
        lastCancelled_ = error && RetryPolicy::isCancellation(error);
        changed_.notify_all();
        if (error) std::rethrow_exception(error);
    }

    std::condition_variable_any changed_;
    bool loading_ = false;
    std::uint64_t finished_ = 0;
    std::exception_ptr lastError_;
    bool lastCancelled_ = false;
};

}  // namespace aurivox
