/*
 * Each scheduled timer is a handle that owns a thread-backed Timer, which runs the tick until the
 * handle is destroyed.
 */
#include "platform/foundation/ThreadTimerSource.h"

#include "platform/foundation/Timer.h"

namespace platform::foundation {
namespace {

class ThreadTimer final : public RepeatingTimerSource::Timer {
public:
    ThreadTimer(std::chrono::nanoseconds interval, std::function<void()> tick)
        : timer_(interval, platform::foundation::Timer::Repeat::repeating, std::move(tick)) {}

private:
    // Qualified because a plain Timer here would name the base class; destroying this member stops
    // the ticks.
    platform::foundation::Timer timer_;
};

}  // namespace

std::unique_ptr<RepeatingTimerSource::Timer> ThreadTimerSource::schedule(std::chrono::nanoseconds interval,
                                                                        std::function<void()> tick) {
    return std::make_unique<ThreadTimer>(interval, std::move(tick));
}

}  // namespace platform::foundation
