#pragma once

#include <optional>

#include "aurivox/vad/VadStreamEvent.h"
#include "aurivox/vad/VadStreamState.h"

namespace aurivox {

// One streaming step: the state for the next call, at most one event, the chunk's probability.
struct VadStreamResult {
    VadStreamState state;
    std::optional<VadStreamEvent> event;
    float probability = 0;
};

}  // namespace aurivox
