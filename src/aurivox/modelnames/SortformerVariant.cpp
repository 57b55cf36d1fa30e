#include "aurivox/modelnames/SortformerVariant.h"

#include "aurivox/diarizer/sortformer/SortformerConfig.h"

namespace aurivox::ModelNames::Sortformer {
namespace {

// The four settings that differ between the variants' models.
struct Window {
    std::int64_t chunkLen;
    std::int64_t chunkRightContext;
    std::int64_t fifoLen;
    std::int64_t spkcacheUpdatePeriod;
};

Window window(Variant variant) {
    switch (variant) {
        case Variant::balancedV2:
        case Variant::balancedV2_1: return {6, 7, 188, 144};
        case Variant::highContextV2:
        case Variant::highContextV2_1: return {340, 40, 40, 340};
        case Variant::efficientV2_1: return {25, 7, 40, 31};
        case Variant::fastV2:
        case Variant::fastV2_1: break;
    }
    return {6, 7, 40, 31};
}

constexpr std::int64_t compatibleSpeakerCacheLength = 188;

}  // namespace

std::string_view Variant::name() const {
    switch (value_) {
        case fastV2: return "Sortformer_v2";
        case fastV2_1: return "Sortformer_v2.1";
        case balancedV2: return "SortformerNvidiaLow_v2";
        case balancedV2_1: return "SortformerNvidiaLow_v2.1";
        case highContextV2: return "SortformerNvidiaHigh_v2";
        case highContextV2_1: return "SortformerNvidiaHigh_v2.1";
        case efficientV2_1: break;
    }
    return "SortformerEfficient_v2.1";
}

std::string Variant::fileName() const { return fileName(ModelPrecision::fp16); }

std::string Variant::fileName(ModelPrecision precision) const {
    return std::string(precision.subdirectory()) + "/" + std::string(name()) + ".mlmodelc";
}

SortformerConfig Variant::defaultConfiguration() const {
    const Window w = window(*this);
    SortformerConfig config;
    config.modelVariant = *this;
    config.precision = ModelPrecision::fp16;
    config.numSpeakers = 4;
    config.preEncoderDims = 512;
    config.subsamplingFactor = 8;
    config.chunkLen = w.chunkLen;
    config.chunkLeftContext = 1;
    config.chunkRightContext = w.chunkRightContext;
    config.fifoLen = w.fifoLen;
    config.spkcacheLen = compatibleSpeakerCacheLength;
    config.spkcacheUpdatePeriod = w.spkcacheUpdatePeriod;
    config.spkcacheSilFramesPerSpk = 3;
    config.debugMode = false;
    config.sampleRate = 16000;
    config.melWindow = 400;
    config.melStride = 160;
    config.melFeatures = 128;
    config.silenceThreshold = 0.2f;
    config.predScoreThreshold = 0.25f;
    config.scoresBoostLatest = 0.05f;
    config.strongBoostRate = 0.75f;
    config.weakBoostRate = 1.5f;
    config.minPosScoresRate = 0.5f;
    config.maxIndex = 99999;
    return config;
}

bool Variant::isCompatible(const SortformerConfig& config) const {
    const Window w = window(*this);
    // The model's input window in frames: its chunk with one frame of left and its right
    // context, at the models' subsampling factor of 8.
    const std::int64_t expected = 8 * (w.chunkLen + 1 + w.chunkRightContext);
    std::int64_t frames = 0;
    if (__builtin_add_overflow(config.chunkLen, config.chunkLeftContext, &frames) ||
        __builtin_add_overflow(frames, config.chunkRightContext, &frames) ||
        __builtin_mul_overflow(frames, config.subsamplingFactor, &frames)) {
        return false;
    }
    return frames == expected && config.fifoLen == w.fifoLen && config.spkcacheLen == compatibleSpeakerCacheLength;
}

}  // namespace aurivox::ModelNames::Sortformer
