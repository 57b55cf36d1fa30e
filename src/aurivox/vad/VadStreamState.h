#pragma once

#include <cstdint>
#include <optional>

#include "aurivox/vad/VadState.h"

namespace aurivox {

// Where a live stream stands between two chunks; the caller keeps it and passes it back.
struct VadStreamState {
    VadState modelState;                        // for the next model step
    bool triggered = false;                     // inside speech
    std::optional<std::int64_t> tempEndSample;  // where the current run of low probabilities began
    std::int64_t processedSamples = 0;          // the sum of the chunk lengths fed so far

    // The initial model state, not triggered, no run, nothing fed.
    static VadStreamState initial();

    bool operator==(const VadStreamState&) const = default;
};

}  // namespace aurivox
