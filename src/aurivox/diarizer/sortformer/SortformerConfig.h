#pragma once

#include <cstdint>
#include <optional>

#include "aurivox/diarizer/sortformer/detail/FixedField.h"
#include "aurivox/modelnames/SortformerModelPrecision.h"
#include "aurivox/modelnames/SortformerVariant.h"

namespace aurivox {

// Settings of the streaming Sortformer diarizer, fields in their fixed order. The fixed fields
// (the variant, the model geometry and the audio front end) take their values from the
// initialisers and cannot be changed afterwards; the others are plain mutable fields.
// Lengths are model frames (subsamplingFactor mel frames, 80 ms) unless named otherwise.
struct SortformerConfig {
    using Variant = ModelNames::Sortformer::Variant;
    using ModelPrecision = ModelNames::Sortformer::ModelPrecision;

    detail::FixedField<std::optional<Variant>> modelVariant{std::nullopt};
    ModelPrecision precision = ModelPrecision::fp16;
    detail::FixedField<std::int64_t> numSpeakers{4};
    detail::FixedField<std::int64_t> preEncoderDims{512};
    detail::FixedField<std::int64_t> subsamplingFactor{8};
    std::int64_t chunkLen = 6;
    std::int64_t chunkLeftContext = 1;
    std::int64_t chunkRightContext = 7;
    std::int64_t fifoLen = 40;
    std::int64_t spkcacheLen = 188;
    std::int64_t spkcacheUpdatePeriod = 31;
    std::int64_t spkcacheSilFramesPerSpk = 3;
    bool debugMode = false;
    detail::FixedField<std::int64_t> sampleRate{16000};
    detail::FixedField<std::int64_t> melWindow{400};
    detail::FixedField<std::int64_t> melStride{160};
    detail::FixedField<std::int64_t> melFeatures{128};
    float silenceThreshold = 0.2f;
    float predScoreThreshold = 0.25f;
    float scoresBoostLatest = 0.05f;
    float strongBoostRate = 0.75f;
    float weakBoostRate = 1.5f;
    float minPosScoresRate = 0.5f;
    detail::FixedField<std::int64_t> maxIndex{99999};

    // The default preset.
    SortformerConfig();
    // Every argument is stored as given except three clamps, in this order: chunkLen at least
    // 1; spkcacheLen at least (spkcacheSilFramesPerSpk + 1) × numSpeakers; spkcacheUpdatePeriod
    // within chunkLen … fifoLen + chunkLen (the lower bound wins).
    SortformerConfig(std::optional<Variant> modelVariant, ModelPrecision precision, std::int64_t chunkLen,
                     std::int64_t chunkLeftContext, std::int64_t chunkRightContext, std::int64_t fifoLen,
                     std::int64_t spkcacheLen, std::int64_t spkcacheUpdatePeriod, float silenceThreshold,
                     std::int64_t spkcacheSilFramesPerSpk, float predScoreThreshold, float scoresBoostLatest,
                     float strongBoostRate, float weakBoostRate, float minPosScoresRate, bool debugMode);

    // The presets; makeDefault() and fastV2_1() are the same value.
    static SortformerConfig makeDefault();
    static SortformerConfig fastV2();
    static SortformerConfig fastV2_1();
    static SortformerConfig balancedV2();
    static SortformerConfig balancedV2_1();
    static SortformerConfig highContextV2();
    static SortformerConfig highContextV2_1();
    static SortformerConfig efficientV2_1();
    // The preset of the variant.
    static SortformerConfig preset(Variant variant);

    // Mel frames of the core chunk, and of one model input chunk with both contexts.
    std::int64_t coreFrames() const { return subsamplingFactor * chunkLen; }
    std::int64_t chunkMelFrames() const {
        return (chunkLen + chunkLeftContext + chunkRightContext) * subsamplingFactor;
    }
    // Seconds per model frame (0.08).
    float frameDurationSeconds() const {
        return static_cast<float>(subsamplingFactor.get()) * static_cast<float>(melStride.get()) /
               static_cast<float>(sampleRate.get());
    }

    // Same model input shapes: chunkMelFrames, fifoLen and spkcacheLen.
    bool isCompatible(const SortformerConfig& other) const;

    bool operator==(const SortformerConfig&) const = default;
};

}  // namespace aurivox
