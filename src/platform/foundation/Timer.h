#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace platform::foundation {

// Runs a callback on its own thread after a delay, once or repeatedly, until cancelled.
// cancel() (and the destructor) waits for a callback in progress to return, so the callback
// never runs after cancel() returns. Do not call cancel() from inside the callback.
class Timer {
public:
    enum class Repeat { once, repeating };

    Timer(std::chrono::nanoseconds interval, Repeat repeat, std::function<void()> callback);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void cancel();

private:
    std::jthread thread_;
};

}  // namespace platform::foundation
