#pragma once

#include <cstdint>
#include <optional>

#include "aurivox/modelnames/SortformerModelPrecision.h"
#include "aurivox/modelnames/SortformerVariant.h"

namespace aurivox {

// Settings of the streaming Sortformer diarizer, fields in their fixed order. A default-made
// record holds zeros (fp16, no variant); ModelNames::Sortformer::Variant::defaultConfiguration()
// gives the complete settings of each model variant.
struct SortformerConfig {
    std::optional<ModelNames::Sortformer::Variant> modelVariant;
    ModelNames::Sortformer::ModelPrecision precision = ModelNames::Sortformer::ModelPrecision::fp16;
    std::int64_t numSpeakers = 0;
    std::int64_t preEncoderDims = 0;
    std::int64_t subsamplingFactor = 0;
    std::int64_t chunkLen = 0;
    std::int64_t chunkLeftContext = 0;
    std::int64_t chunkRightContext = 0;
    std::int64_t fifoLen = 0;
    std::int64_t spkcacheLen = 0;
    std::int64_t spkcacheUpdatePeriod = 0;
    std::int64_t spkcacheSilFramesPerSpk = 0;
    bool debugMode = false;
    std::int64_t sampleRate = 0;
    std::int64_t melWindow = 0;
    std::int64_t melStride = 0;
    std::int64_t melFeatures = 0;
    float silenceThreshold = 0;
    float predScoreThreshold = 0;
    float scoresBoostLatest = 0;
    float strongBoostRate = 0;
    float weakBoostRate = 0;
    float minPosScoresRate = 0;
    std::int64_t maxIndex = 0;

    bool operator==(const SortformerConfig&) const = default;
};

}  // namespace aurivox
