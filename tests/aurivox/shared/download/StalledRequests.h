#pragma once

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <future>
#include <mutex>
#include <stop_token>
#include <string>

#include <gtest/gtest.h>

#include "aurivox/shared/download/SyntheticHub.h"

namespace aurivox::testing {

// Makes the hub's requests for one path stall, as a download that hangs, until the test lets them
// go (at the latest when this object goes, which must be before the hub does), and runs a call
// that meets the stall with a stop token that is requested once the stall is reached.
class StalledRequests {
public:
    explicit StalledRequests(SyntheticHub& hub) : hub_(hub) {}
    ~StalledRequests() {
        release();
        hub_.onFile({});
    }
    StalledRequests(const StalledRequests&) = delete;
    StalledRequests& operator=(const StalledRequests&) = delete;

    // Requests for a path holding `needle` wait until release().
    void stall(const std::string& needle) {
        hub_.onFile([this, needle](const std::string& path) {
            if (path.find(needle) == std::string::npos) return;
            std::unique_lock lock(mutex_);
            stalled_ = true;
            changed_.notify_all();
            changed_.wait(lock, [this] { return released_; });
        });
    }

    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

    // Runs `call` on a thread of its own, requests its stop as soon as a request stalls, and gives
    // what the call threw (none when it returned). The waits are bounded only so that a stall that
    // never comes, or a stop that is not heard, fails the test instead of hanging it.
    std::exception_ptr stoppedWhileStalled(const std::function<void(std::stop_token)>& call) {
        std::stop_source stop;
        auto running = std::async(std::launch::async, [&] { call(stop.get_token()); });
        {
            std::unique_lock lock(mutex_);
            const bool reached = changed_.wait_for(lock, std::chrono::seconds(60), [this] { return stalled_; });
            EXPECT_TRUE(reached) << "no request stalled";
        }
        stop.request_stop();
        const bool ended = running.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
        EXPECT_TRUE(ended) << "the stop was not heard";
        if (!ended) release();
        try {
            running.get();
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    }

private:
    SyntheticHub& hub_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stalled_ = false;
    bool released_ = false;
};

}  // namespace aurivox::testing
