#pragma once

#include <optional>
#include <vector>

#include "aurivox/diarizer/clustering/RawEmbedding.h"

namespace aurivox {

// A speaker kept outside the database after taking in one segment.
struct SpeakerUpdateResult {
    std::optional<std::vector<float>> updatedMainEmbedding;  // none when the old one could not be blended
    std::vector<RawEmbedding> updatedRawEmbeddings;
    float updatedDuration = 0;  // seconds
    bool shouldRecalculate = false;
};

}  // namespace aurivox
