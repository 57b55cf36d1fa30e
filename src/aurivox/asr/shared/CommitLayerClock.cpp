/*
 * Supplies the clock used outside tests, reading the system clock for time stamps and handing
 * sleeps to the continuous clock, so a change of the wall time does not alter a time-out.
 */
#include "aurivox/asr/shared/CommitLayerClock.h"

#include "platform/foundation/ContinuousClock.h"

namespace aurivox {

namespace {

class SystemCommitLayerClock final : public CommitLayerClock {
public:
    std::chrono::system_clock::time_point now() const override { return std::chrono::system_clock::now(); }
    void sleepFor(std::chrono::nanoseconds duration, std::stop_token stop) const override {
        platform::foundation::ContinuousClock::sleepFor(duration, std::move(stop));
    }
};

}  // namespace

std::shared_ptr<const CommitLayerClock> CommitLayerClock::system() {
    // Created on first use and shared by later callers; the object has no state.
    static const auto clock = std::make_shared<const SystemCommitLayerClock>();
    return clock;
}

}  // namespace aurivox
