#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace mirelo {

// A repeating timer of its owner's event loop. invalidate() (and destruction) stops it: no
// tick begins afterwards.
class RepeatingTimer {
public:
    virtual ~RepeatingTimer() = default;
    virtual void invalidate() = 0;
};

// Makes repeating timers: `tick` runs every `interval` until the timer is invalidated.
using RepeatingTimerSource =
    std::function<std::unique_ptr<RepeatingTimer>(std::chrono::duration<double> interval, std::function<void()> tick)>;

// A source whose timers tick on a thread of their own (platform::foundation::Timer), for
// owners without an event loop; the ticks are usually posted on through an Executor.
RepeatingTimerSource threadTimerSource();

}  // namespace mirelo
