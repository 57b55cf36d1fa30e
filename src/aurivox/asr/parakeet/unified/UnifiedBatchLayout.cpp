/*
 * Computes where the offline windows lie, rounding sizes down to whole encoder frames so that
 * every start falls on a frame boundary.
 */
#include "aurivox/asr/parakeet/unified/UnifiedBatchLayout.h"

#include <algorithm>

namespace aurivox {

std::int64_t UnifiedBatchLayout::windowSamples() const {
    return config.frameSamples * (15 * config.sampleRate / config.frameSamples);
}

std::int64_t UnifiedBatchLayout::overlapSamples() const {
    return config.frameSamples * (std::min(windowSamples() / 2, 2 * config.sampleRate) / config.frameSamples);
}

std::vector<std::int64_t> UnifiedBatchLayout::chunkStarts(std::int64_t totalSamples) const {
    if (totalSamples < 1) return {};
    std::vector<std::int64_t> starts{0};
    const std::int64_t stride = strideSamples();
    // A stride of 0 could never move on; such a clip is one window.
    if (stride <= 0 || stride >= totalSamples) return starts;
    // A start is dropped when the previous window already reaches the end: a clip of 230,000
    // samples skips 207,360, since 207,360 + 32,000 = 239,360, but one of 240,000 keeps it.
    for (std::int64_t start = stride; start < totalSamples; start += stride)
        if (start + overlapSamples() < totalSamples) starts.push_back(start);
    return starts;
}

}  // namespace aurivox
