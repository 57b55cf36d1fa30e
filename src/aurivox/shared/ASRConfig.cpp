/*
 * Builds the recognizer settings, correcting two of them on the way in, and holds the shared
 * default instance.
 */
#include "aurivox/shared/ASRConfig.h"

#include <cmath>

namespace aurivox {

// Not-a-number needs its own test: it compares false with 0.5 and would pass the lower bound, and
// a config holding it would not equal itself.
ASRConfig::ASRConfig(int sampleRate, TdtConfig tdtConfig, int encoderHiddenSize, int parallelChunkConcurrency,
                     bool streamingEnabled, int streamingThreshold, std::optional<bool> melChunkContext,
                     bool dualDecodeArbitration, bool seamGapRepair, double seamGapRepairMinGapSeconds)
    : sampleRate_(sampleRate),
      tdtConfig_(std::move(tdtConfig)),
      encoderHiddenSize_(encoderHiddenSize),
      parallelChunkConcurrency_(parallelChunkConcurrency < 1 ? 1 : parallelChunkConcurrency),
      streamingEnabled_(streamingEnabled),
      streamingThreshold_(streamingThreshold),
      melChunkContextOverride_(melChunkContext),
      dualDecodeArbitration_(dualDecodeArbitration),
      seamGapRepair_(seamGapRepair),
      seamGapRepairMinGapSeconds_(std::isnan(seamGapRepairMinGapSeconds) || seamGapRepairMinGapSeconds < 0.5
                                      ? 0.5
                                      : seamGapRepairMinGapSeconds) {}

const ASRConfig& ASRConfig::defaultConfig() {
    // Initialization of a function-local static is thread-safe, so concurrent first calls are
    // fine.
    static const ASRConfig config;
    return config;
}

}  // namespace aurivox
