/*
 * Builds the streaming settings: one full constructor stores and clamps the values, and the named
 * presets reach it through a shared helper. The presets differ in variant, chunk length, right
 * context, FIFO length and cache update period, and share the rest. A preset can therefore be
 * changed in one place, but a value in the helper affects them all.
 */
#include "aurivox/diarizer/sortformer/SortformerConfig.h"

#include <algorithm>

namespace aurivox {
namespace {

// The literal 1 is the left context and 188 the speaker cache length. Both are positional, so the
// order has to follow the constructor's parameter list.
SortformerConfig made(ModelNames::Sortformer::Variant variant, std::int64_t chunkLen, std::int64_t rightContext,
                      std::int64_t fifoLen, std::int64_t updatePeriod) {
    return SortformerConfig(variant, ModelNames::Sortformer::ModelPrecision::fp16, chunkLen, 1, rightContext, fifoLen,
                            188, updatePeriod, 0.2f, 3, 0.25f, 0.05f, 0.75f, 1.5f, 0.5f, false);
}

}  // namespace

// Copies the default preset. This does not recurse, because the presets are built with the full
// constructor.
SortformerConfig::SortformerConfig() : SortformerConfig(makeDefault()) {}

SortformerConfig::SortformerConfig(std::optional<Variant> modelVariant, ModelPrecision precision,
                                   std::int64_t chunkLen, std::int64_t chunkLeftContext,
                                   std::int64_t chunkRightContext, std::int64_t fifoLen, std::int64_t spkcacheLen,
                                   std::int64_t spkcacheUpdatePeriod, float silenceThreshold,
                                   std::int64_t spkcacheSilFramesPerSpk, float predScoreThreshold,
                                   float scoresBoostLatest, float strongBoostRate, float weakBoostRate,
                                   float minPosScoresRate, bool debugMode)
    : modelVariant(modelVariant),
      precision(precision),
      chunkLeftContext(chunkLeftContext),
      chunkRightContext(chunkRightContext),
      fifoLen(fifoLen),
      spkcacheSilFramesPerSpk(spkcacheSilFramesPerSpk),
      debugMode(debugMode),
      silenceThreshold(silenceThreshold),
      predScoreThreshold(predScoreThreshold),
      scoresBoostLatest(scoresBoostLatest),
      strongBoostRate(strongBoostRate),
      weakBoostRate(weakBoostRate),
      minPosScoresRate(minPosScoresRate) {
    // The clamps build on each other: the update period below is bounded by the chunk length
    // already corrected here, hence this->chunkLen and not the parameter of the same name.
    this->chunkLen = std::max<std::int64_t>(1, chunkLen);
    // With 3 silence frames and 4 speakers the floor is (3 + 1) * 4 = 16, so the presets' 188
    // passes unchanged.
    this->spkcacheLen = std::max(spkcacheLen, (spkcacheSilFramesPerSpk + 1) * numSpeakers.get());
    // For fastV2_1 this is max(6, min(40 + 6, 31)) = 31. A requested period of 100 would become
    // 46, and one of 2 would become 6.
    this->spkcacheUpdatePeriod = std::max(this->chunkLen, std::min(fifoLen + this->chunkLen, spkcacheUpdatePeriod));
}

SortformerConfig SortformerConfig::makeDefault() { return fastV2_1(); }
SortformerConfig SortformerConfig::fastV2() { return made(Variant::fastV2, 6, 7, 40, 31); }
SortformerConfig SortformerConfig::fastV2_1() { return made(Variant::fastV2_1, 6, 7, 40, 31); }
SortformerConfig SortformerConfig::balancedV2() { return made(Variant::balancedV2, 6, 7, 188, 144); }
SortformerConfig SortformerConfig::balancedV2_1() { return made(Variant::balancedV2_1, 6, 7, 188, 144); }
SortformerConfig SortformerConfig::highContextV2() { return made(Variant::highContextV2, 340, 40, 40, 340); }
SortformerConfig SortformerConfig::highContextV2_1() { return made(Variant::highContextV2_1, 340, 40, 40, 340); }
SortformerConfig SortformerConfig::efficientV2_1() { return made(Variant::efficientV2_1, 25, 7, 40, 31); }

SortformerConfig SortformerConfig::preset(Variant variant) {
    switch (variant) {
        case Variant::fastV2: return fastV2();
        case Variant::fastV2_1: return fastV2_1();
        case Variant::balancedV2: return balancedV2();
        case Variant::balancedV2_1: return balancedV2_1();
        case Variant::highContextV2: return highContextV2();
        case Variant::highContextV2_1: return highContextV2_1();
        case Variant::efficientV2_1: break;
    }
    // Reached for efficientV2_1 and also for a value outside the enumerators, so every path
    // returns a preset.
    return efficientV2_1();
}

bool SortformerConfig::isCompatible(const SortformerConfig& other) const {
    // The variant is not compared, so fastV2 and fastV2_1 are compatible. Chunk and contexts count
    // as a sum: 6 + 1 + 7 and 7 + 1 + 6 both give 14 * 8 = 112 mel frames.
    return chunkMelFrames() == other.chunkMelFrames() && fifoLen == other.fifoLen && spkcacheLen == other.spkcacheLen;
}

}  // namespace aurivox
