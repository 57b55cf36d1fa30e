/*
 * Builds the presets from one shared geometry, so they differ only in chunk and look-ahead frames.
 */
#include "aurivox/asr/parakeet/unified/UnifiedConfig.h"

namespace aurivox {

namespace {

UnifiedConfig preset(std::int64_t chunkFrames, std::int64_t rightFrames) {
    // The values are matched to the struct's fields by position, so reordering the fields means
    // reordering them here. For 7 and 1, latencyMs gives 8 × 1,280 × 1,000 / 16,000 = 640.
    return UnifiedConfig{70, chunkFrames, rightFrames, 16000, 1280, 128, 2, 640, 1024, 10};
}

}  // namespace

std::string UnifiedConfig::contextSuffix() const {
    return std::to_string(leftFrames) + "_" + std::to_string(chunkFrames) + "_" + std::to_string(rightFrames);
}

UnifiedConfig UnifiedConfig::latency2080ms() { return preset(13, 13); }
UnifiedConfig UnifiedConfig::latency1120ms() { return preset(7, 7); }
UnifiedConfig UnifiedConfig::latency640ms() { return preset(7, 1); }
UnifiedConfig UnifiedConfig::latency320ms() { return preset(2, 2); }
UnifiedConfig UnifiedConfig::offline15s() { return preset(13, 13); }

}  // namespace aurivox
