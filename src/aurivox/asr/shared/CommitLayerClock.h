#pragma once

#include <chrono>
#include <memory>
#include <stop_token>

namespace aurivox {

// Where the punctuation commit layer reads the time and sleeps out its debounce time-out, so
// tests can run the time-out on a clock of their own. Implementations are safe on any thread.
class CommitLayerClock {
public:
    virtual ~CommitLayerClock() = default;
    virtual std::chrono::system_clock::time_point now() const = 0;
    // Sleeps `duration` unless `stop` fires first (an interrupted sleep is not an error).
    virtual void sleepFor(std::chrono::nanoseconds duration, std::stop_token stop) const = 0;

    // The wall clock, sleeping on the continuous clock.
    static std::shared_ptr<const CommitLayerClock> system();
};

}  // namespace aurivox
