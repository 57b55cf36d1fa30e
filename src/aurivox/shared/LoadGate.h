#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <stop_token>

namespace aurivox {

// One load at a time for an object whose load several threads may ask for (a model store, a
// manager): a caller that arrives while another one loads waits for it and takes its outcome, its
// error included, instead of fetching into the same folder a second time. A load that was stopped
// is nobody else's outcome: a waiter then loads itself.
//
// The gate lives beside the owner's fields and is used under the owner's mutex, which it releases
// only while waiting, so the owner never holds its lock across the load itself:
//
//     std::unique_lock lock(mutex_);
//     if (!gate_.enter(lock, [&] { return loaded(); }, stop)) return;
//     lock.unlock();
//     std::exception_ptr error;
//     try { load(); } catch (...) { error = std::current_exception(); }
//     lock.lock();
//     gate_.leave(lock, error);  // rethrows the error
class LoadGate {
public:
    // With `lock` held: false when `isLoaded` (asked under the lock) holds, at once or after waiting
    // for another caller's load; true when this caller is to load now, the gate then being closed
    // to others until leave(). Rethrows the error of the load waited for; a stop during the wait
    // throws platform::foundation::CancellationError.
    bool enter(std::unique_lock<std::mutex>& lock, const std::function<bool()>& isLoaded, std::stop_token stop);

    // With `lock` held, after the caller's load (whose error, if any, is given): opens the gate,
    // wakes the waiters and rethrows the error. A platform::foundation::CancellationError counts as a
    // stop, not as an outcome for the waiters.
    void leave(std::unique_lock<std::mutex>& lock, std::exception_ptr error);

private:
    std::condition_variable_any finished_;
    bool loading_ = false;
    std::uint64_t loadsFinished_ = 0;
    std::exception_ptr lastError_;
    bool lastStopped_ = false;
};

}  // namespace aurivox
