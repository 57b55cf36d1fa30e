#pragma once

#include <cstdint>

#include "aurivox/modelnames/SortformerModelPrecision.h"

namespace aurivox {

// Settings of the offline Sortformer diarizer: windows of 384 output frames (3,072 mel frames,
// about 30 s), 4 speaker slots, the default 16 kHz log-mel front end. Only the precision and
// the overlap between windows (output frames) can be changed.
struct OfflineSortformerConfig {
    ModelNames::Sortformer::ModelPrecision precision = ModelNames::Sortformer::ModelPrecision::fp16;
    static constexpr std::int64_t windowOutputFrames = 384;
    static constexpr std::int64_t subsamplingFactor = 8;
    static constexpr std::int64_t numSpeakers = 4;
    static constexpr std::int64_t melFeatures = 128;
    static constexpr std::int64_t sampleRate = 16000;
    static constexpr std::int64_t melWindow = 400;
    static constexpr std::int64_t melStride = 160;
    std::int64_t overlapOutputFrames = 100;

    OfflineSortformerConfig(ModelNames::Sortformer::ModelPrecision precision, std::int64_t overlapOutputFrames)
        : precision(precision), overlapOutputFrames(overlapOutputFrames) {}

    // fp16 with an overlap of 100 output frames.
    static OfflineSortformerConfig offlineV2_1() { return {ModelNames::Sortformer::ModelPrecision::fp16, 100}; }

    static constexpr std::int64_t windowMelFrames() { return windowOutputFrames * subsamplingFactor; }
    static float frameDurationSeconds() {
        return static_cast<float>(subsamplingFactor) * static_cast<float>(melStride) / static_cast<float>(sampleRate);
    }

    bool operator==(const OfflineSortformerConfig&) const = default;
};

}  // namespace aurivox
