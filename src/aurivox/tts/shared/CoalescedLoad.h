#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <stop_token>
#include <utility>

#include "platform/foundation/CancellationError.h"

namespace aurivox {

// The load of an object whose fields one mutex guards, run by one caller at a time: a caller that
// arrives while another one loads waits for it and takes its outcome (its error included) instead
// of loading the same files a second time. A load that was stopped is no outcome to share: a
// waiting caller then loads itself. The mutex is not held while the load runs.
class CoalescedLoad {
public:
    // With `lock` held on `mutex` (the one guarding the object): returns at once while
    // `isLoaded()` holds, else waits for a load in progress or runs `load()` with the lock
    // released. `isLoaded` is called with the lock held. Throws the shared load's error,
    // and CancellationError when `stop` ends the wait.
    template <typename IsLoaded, typename Load>
    void run(std::unique_lock<std::mutex>& lock, std::stop_token stop, IsLoaded&& isLoaded, Load&& load) {
        for (;;) {
            if (isLoaded()) return;
            if (!loading_) break;
            const std::uint64_t seen = finished_;
            if (!loadFinished_.wait(lock, stop, [&] { return finished_ != seen; })) {
                throw platform::foundation::CancellationError();
            }
            if (lastError_ && !lastCancelled_) std::rethrow_exception(lastError_);
        }
        loading_ = true;
        lock.unlock();

        std::exception_ptr error;
        bool cancelled = false;
        try {
            std::forward<Load>(load)();
        } catch (const platform::foundation::CancellationError&) {
            error = std::current_exception();
            cancelled = true;
        } catch (...) {
            error = std::current_exception();
        }

        lock.lock();
        loading_ = false;
        ++finished_;
        lastError_ = error;
        lastCancelled_ = cancelled;
        lock.unlock();
        loadFinished_.notify_all();
        if (error) std::rethrow_exception(error);
    }

private:
    std::condition_variable_any loadFinished_;
    bool loading_ = false;
    std::uint64_t finished_ = 0;
    std::exception_ptr lastError_;
    bool lastCancelled_ = false;
};

}  // namespace aurivox
