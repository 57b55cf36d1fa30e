#pragma once

#include <optional>

#include "aurivox/asr/TdtConfig.h"

namespace aurivox {

// The settings of a transducer recognizer run. Immutable once made; the constructor takes
// the members in order (the seventh, melChunkContext, fills melChunkContextOverride) and
// keeps them unchanged except that a parallelChunkConcurrency below 1 becomes 1 and
// seamGapRepairMinGapSeconds becomes at least 0.5 (not-a-number becomes 0.5).
class ASRConfig {
public:
    explicit ASRConfig(int sampleRate = 16000, TdtConfig tdtConfig = TdtConfig::defaultConfig(),
                       int encoderHiddenSize = 1024, int parallelChunkConcurrency = 4, bool streamingEnabled = true,
                       int streamingThreshold = 480000, std::optional<bool> melChunkContext = std::nullopt,
                       bool dualDecodeArbitration = false, bool seamGapRepair = true,
                       double seamGapRepairMinGapSeconds = 1.5);

    // The default settings, made once on first use.
    static const ASRConfig& defaultConfig();

    int sampleRate() const { return sampleRate_; }                   // input rate, Hz
    const TdtConfig& tdtConfig() const { return tdtConfig_; }
    int encoderHiddenSize() const { return encoderHiddenSize_; }     // width of one encoder frame
    int parallelChunkConcurrency() const { return parallelChunkConcurrency_; }  // chunks decoded at once
    bool streamingEnabled() const { return streamingEnabled_; }      // long input goes in chunks
    int streamingThreshold() const { return streamingThreshold_; }   // samples above which chunking applies
    std::optional<bool> melChunkContextOverride() const { return melChunkContextOverride_; }
    bool dualDecodeArbitration() const { return dualDecodeArbitration_; }  // decode seams twice, arbitrate
    bool seamGapRepair() const { return seamGapRepair_; }            // repair gaps at chunk seams
    double seamGapRepairMinGapSeconds() const { return seamGapRepairMinGapSeconds_; }

    // Mel context at chunk edges: the override when present, else on.
    bool melChunkContext() const { return melChunkContextOverride_.value_or(true); }

    bool operator==(const ASRConfig&) const = default;

private:
    int sampleRate_;
    TdtConfig tdtConfig_;
    int encoderHiddenSize_;
    int parallelChunkConcurrency_;
    bool streamingEnabled_;
    int streamingThreshold_;
    std::optional<bool> melChunkContextOverride_;
    bool dualDecodeArbitration_;
    bool seamGapRepair_;
    double seamGapRepairMinGapSeconds_;
};

}  // namespace aurivox
