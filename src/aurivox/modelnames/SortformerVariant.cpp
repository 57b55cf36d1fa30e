/*
 * Derives a variant's bundle path from its name and a precision folder, and checks configurations
 * against the variant's own preset.
 */
#include "aurivox/modelnames/SortformerVariant.h"

#include "aurivox/diarizer/sortformer/SortformerConfig.h"

namespace aurivox::ModelNames::Sortformer {

std::string_view Variant::name() const {
    switch (value_) {
        case fastV2: return "Sortformer_v2";
        case fastV2_1: return "Sortformer_v2.1";
        case balancedV2: return "SortformerNvidiaLow_v2";
        case balancedV2_1: return "SortformerNvidiaLow_v2.1";
        case highContextV2: return "SortformerNvidiaHigh_v2";
        case highContextV2_1: return "SortformerNvidiaHigh_v2.1";
        // Leaves the switch for the final return. With no default label, the compiler can warn
        // about an unlisted case, which would otherwise get the efficient name.
        case efficientV2_1: break;
    }
    return "SortformerEfficient_v2.1";
}

std::string Variant::fileName() const { return fileName(ModelPrecision::fp16); }

std::string Variant::fileName(ModelPrecision precision) const {
    return std::string(precision.subdirectory()) + "/" + std::string(name()) + ".mlmodelc";
}

SortformerConfig Variant::defaultConfiguration() const { return SortformerConfig::preset(*this); }

bool Variant::isCompatible(const SortformerConfig& config) const {
    // The model's input window in mel frames, its FIFO and its speaker cache.
    const SortformerConfig model = defaultConfiguration();
    const std::int64_t expected = model.chunkMelFrames();
    std::int64_t frames = 0;
    // Signed overflow is undefined in C++, so each step uses a builtin that returns true on
    // overflow. Lengths 6, 1 and 7 with factor 8 give 14 x 8 = 112 frames.
    if (__builtin_add_overflow(config.chunkLen, config.chunkLeftContext, &frames) ||
        __builtin_add_overflow(frames, config.chunkRightContext, &frames) ||
        __builtin_mul_overflow(frames, config.subsamplingFactor.get(), &frames)) {
        return false;
    }
    // Only the window's total counts: a frame moved from left to right context still fits.
    // Precision is not compared.
    return frames == expected && config.fifoLen == model.fifoLen && config.spkcacheLen == model.spkcacheLen;
}

}  // namespace aurivox::ModelNames::Sortformer
