/*
 * Adapts the platform timer to RepeatingTimer, so owners depend only on the interface and a source
 * function.
 */
#include "app/capture/RepeatingTimer.h"

#include "platform/foundation/Timer.h"

namespace mirelo {

namespace {

class ThreadTimer final : public RepeatingTimer {
public:
    // The interval is cut to whole nanoseconds: 0.5 s becomes 500000000. The timer is made
    // repeating here, in the constructor.
    ThreadTimer(std::chrono::duration<double> interval, std::function<void()> tick)
        : timer_(std::chrono::duration_cast<std::chrono::nanoseconds>(interval),
                 platform::foundation::Timer::Repeat::repeating, std::move(tick)) {}
    void invalidate() override { timer_.cancel(); }

private:
    platform::foundation::Timer timer_;
};

}  // namespace

RepeatingTimerSource threadTimerSource() {
    return [](std::chrono::duration<double> interval, std::function<void()> tick) -> std::unique_ptr<RepeatingTimer> {
        return std::make_unique<ThreadTimer>(interval, std::move(tick));
    };
}

}  // namespace mirelo
