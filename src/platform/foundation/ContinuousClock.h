#pragma once

#include <chrono>
#include <stop_token>

namespace platform::foundation {

// A clock that keeps counting while the computer is suspended (CLOCK_BOOTTIME), for waits
// that must end on time by the wall, such as a stage's time-out across a closed lid.
class ContinuousClock {
public:
    // Time since the system started, suspended time included.
    static std::chrono::nanoseconds now();

    // Waits `duration` on this clock unless `stop` fires first; true when the full time
    // passed. A duration of zero or less returns at once (true unless already stopped).
    // Durations beyond a century are cut to a century.
    static bool sleepFor(std::chrono::duration<double> duration, std::stop_token stop);
};

}  // namespace platform::foundation
