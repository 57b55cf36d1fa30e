#pragma once

#include <cstdint>
#include <vector>

#include "aurivox/asr/parakeet/unified/UnifiedConfig.h"

namespace aurivox {

// The offline recognizer's windows: about 15 s of whole encoder frames (239,360 samples for the
// presets), overlapping by 2 s of whole frames (32,000 samples), so consecutive windows start
// 207,360 samples apart.
struct UnifiedBatchLayout {
    UnifiedConfig config;

    // frameSamples × (15 × sampleRate / frameSamples).
    std::int64_t windowSamples() const;
    // frameSamples × (min(window / 2, 2 × sampleRate) / frameSamples).
    std::int64_t overlapSamples() const;
    std::int64_t strideSamples() const { return windowSamples() - overlapSamples(); }
    // 0, then every stride while it lies inside the clip, except a start whose window would
    // hold nothing but overlap. Empty for an empty clip.
    std::vector<std::int64_t> chunkStarts(std::int64_t totalSamples) const;
};

}  // namespace aurivox
