#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace platform::foundation {

// Makes repeating timers. A type that keeps a timer takes a source, so the app can bind its
// ticks to its event loop and a test can fire them by hand. A tick may arrive on any thread;
// the receiver hops to its own thread (through its Executor) before touching its state.
class RepeatingTimerSource {
public:
    // A scheduled timer: it ticks every interval, the first tick one interval after
    // scheduling, until the handle is destroyed. After the destructor returns no tick runs.
    class Timer {
    public:
        virtual ~Timer() = default;
    };

    virtual ~RepeatingTimerSource() = default;
    virtual std::unique_ptr<Timer> schedule(std::chrono::nanoseconds interval, std::function<void()> tick) = 0;
};

}  // namespace platform::foundation
