#pragma once

#include "platform/foundation/RepeatingTimerSource.h"

namespace platform::foundation {

// Timers on threads of their own (platform::foundation::Timer); ticks arrive on those threads.
class ThreadTimerSource final : public RepeatingTimerSource {
public:
    std::unique_ptr<Timer> schedule(std::chrono::nanoseconds interval, std::function<void()> tick) override;
};

}  // namespace platform::foundation
