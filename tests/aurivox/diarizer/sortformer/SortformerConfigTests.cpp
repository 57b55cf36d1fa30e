/*
 * Tests the streaming Sortformer's configuration and the parts that take their sizes from it: the
 * streaming state, the update result and the feature loader. Lengths in the config count encoder
 * frames, and each stands for 8 mel frames of 10 ms. The initialiser clamps the values that depend
 * on one another, and the loader uses the resulting chunk and context lengths to cut mel features
 * into overlapping chunks.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "aurivox/diarizer/sortformer/SortformerConfig.h"
#include "aurivox/diarizer/sortformer/SortformerError.h"
#include "aurivox/diarizer/sortformer/SortformerFeatureLoader.h"
#include "aurivox/diarizer/sortformer/SortformerStreamingState.h"
#include "aurivox/diarizer/sortformer/StreamingUpdateResult.h"

using namespace aurivox;
using Variant = ModelNames::Sortformer::Variant;
using Precision = ModelNames::Sortformer::ModelPrecision;

namespace {

// The values that must pass through unchanged differ from their neighbours, so two swapped
// constructor arguments would show up in the checks.
SortformerConfig custom(std::int64_t chunkLen, std::int64_t fifoLen, std::int64_t spkcacheLen,
                        std::int64_t updatePeriod, std::int64_t silenceFrames) {
    return SortformerConfig(std::nullopt, Precision::palettized, chunkLen, 2, 3, fifoLen, spkcacheLen, updatePeriod,
                            0.3f, silenceFrames, 0.4f, 0.1f, 0.6f, 1.2f, 0.7f, true);
}

// The chunk length has to be clamped first because it bounds the update period. With a chunk
// length and period of 0, the chunk becomes 1 and lifts the period to 1; clamping the period first
// would leave it at 0.
TEST(SortformerConfigTest, TheInitialiserClampsInOrderAndKeepsEverythingElse) {
    struct Case {
        std::int64_t chunkLen, fifoLen, spkcacheLen, period, silence;
        std::int64_t wantChunkLen, wantSpkcacheLen, wantPeriod;
    };
    const Case cases[] = {
        {0, 40, 188, 31, 3, 1, 188, 31},     // chunk 0 → 1
        {-5, 40, 188, 31, 3, 1, 188, 31},    // negative chunk → 1
        {6, 40, 10, 31, 3, 6, 16, 31},       // cache at least (3 + 1) × 4
        {6, 40, 10, 31, 0, 6, 10, 31},       // (0 + 1) × 4 = 4 < 10
        {6, 40, 188, 100, 3, 6, 188, 46},    // period at most fifoLen + chunkLen
        {6, 40, 188, 2, 3, 6, 188, 6},       // period at least chunkLen
        {0, 40, 188, 0, 3, 1, 188, 1},       // the clamped chunkLen bounds the period
        {6, -10, 188, 31, 3, 6, 188, 6},     // the lower bound wins over an empty range
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.chunkLen) + "/" + std::to_string(c.spkcacheLen) + "/" + std::to_string(c.period));
        const SortformerConfig config = custom(c.chunkLen, c.fifoLen, c.spkcacheLen, c.period, c.silence);
        EXPECT_EQ(config.chunkLen, c.wantChunkLen);
        EXPECT_EQ(config.spkcacheLen, c.wantSpkcacheLen);
        EXPECT_EQ(config.spkcacheUpdatePeriod, c.wantPeriod);
        // The fifo length is not clamped: -10 stays as given, even though it makes the period's
        // upper bound -10 + 6 = -4, below the lower bound of 6.
        EXPECT_EQ(config.fifoLen, c.fifoLen);
        EXPECT_EQ(config.modelVariant.get(), std::nullopt);
        EXPECT_EQ(config.precision, Precision::palettized);
        EXPECT_EQ(config.chunkLeftContext, 2);
        EXPECT_EQ(config.chunkRightContext, 3);
        EXPECT_FLOAT_EQ(config.silenceThreshold, 0.3f);
        EXPECT_FLOAT_EQ(config.predScoreThreshold, 0.4f);
        EXPECT_FLOAT_EQ(config.scoresBoostLatest, 0.1f);
        EXPECT_FLOAT_EQ(config.strongBoostRate, 0.6f);
        EXPECT_FLOAT_EQ(config.weakBoostRate, 1.2f);
        EXPECT_FLOAT_EQ(config.minPosScoresRate, 0.7f);
        EXPECT_TRUE(config.debugMode);
        // The fixed fields keep their defaults whatever is given.
        EXPECT_EQ(config.numSpeakers, 4);
        EXPECT_EQ(config.preEncoderDims, 512);
        EXPECT_EQ(config.subsamplingFactor, 8);
        EXPECT_EQ(config.sampleRate, 16000);
        EXPECT_EQ(config.melWindow, 400);
        EXPECT_EQ(config.melStride, 160);
        EXPECT_EQ(config.melFeatures, 128);
        EXPECT_EQ(config.maxIndex, 99999);
    }
}

TEST(SortformerConfigTest, PresetsAndTheirDerivedSizes) {
    struct Case {
        SortformerConfig config;
        Variant variant;
        std::int64_t chunkLen, rightContext, fifoLen, period, coreFrames, chunkMelFrames;
    };
    const Case cases[] = {
        {SortformerConfig::makeDefault(), Variant::fastV2_1, 6, 7, 40, 31, 48, 112},
        {SortformerConfig::fastV2(), Variant::fastV2, 6, 7, 40, 31, 48, 112},
        {SortformerConfig::fastV2_1(), Variant::fastV2_1, 6, 7, 40, 31, 48, 112},
        {SortformerConfig::balancedV2(), Variant::balancedV2, 6, 7, 188, 144, 48, 112},
        {SortformerConfig::balancedV2_1(), Variant::balancedV2_1, 6, 7, 188, 144, 48, 112},
        {SortformerConfig::highContextV2(), Variant::highContextV2, 340, 40, 40, 340, 2720, 3048},
        {SortformerConfig::highContextV2_1(), Variant::highContextV2_1, 340, 40, 40, 340, 2720, 3048},
        {SortformerConfig::efficientV2_1(), Variant::efficientV2_1, 25, 7, 40, 31, 200, 264},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.variant.name()));
        EXPECT_EQ(c.config.modelVariant.get(), std::optional<Variant>(c.variant));
        EXPECT_EQ(c.config.precision, Precision::fp16);
        EXPECT_EQ(c.config.chunkLen, c.chunkLen);
        EXPECT_EQ(c.config.chunkLeftContext, 1);
        EXPECT_EQ(c.config.chunkRightContext, c.rightContext);
        EXPECT_EQ(c.config.fifoLen, c.fifoLen);
        EXPECT_EQ(c.config.spkcacheLen, 188);
        EXPECT_EQ(c.config.spkcacheUpdatePeriod, c.period);
        EXPECT_EQ(c.config.spkcacheSilFramesPerSpk, 3);
        EXPECT_FALSE(c.config.debugMode);
        // The core is the chunk length times 8, so 6 gives 48. The full chunk adds the context on
        // both sides: (1 + 6 + 7) * 8 = 112, and for the high-context presets (1 + 340 + 40) * 8 =
        // 3048.
        EXPECT_EQ(c.config.coreFrames(), c.coreFrames);
        EXPECT_EQ(c.config.chunkMelFrames(), c.chunkMelFrames);
        // 8 mel frames of 160 samples at 16000 per second make 0.08 s.
        EXPECT_FLOAT_EQ(c.config.frameDurationSeconds(), 0.08f);
        // Preset and variant must lead to each other; a preset changed without its variant's
        // default configuration fails here.
        EXPECT_EQ(c.variant.defaultConfiguration(), c.config);
    }
    EXPECT_EQ(SortformerConfig(), SortformerConfig::fastV2_1());
}

TEST(SortformerConfigTest, CompatibilityComparesTheInputShapesOnly) {
    EXPECT_TRUE(SortformerConfig::fastV2().isCompatible(SortformerConfig::fastV2_1()));
    EXPECT_FALSE(SortformerConfig::fastV2().isCompatible(SortformerConfig::efficientV2_1()));
    // These two have equal chunk sizes and differ in the fifo length, 40 against 188, which is
    // enough to make them incompatible.
    EXPECT_FALSE(SortformerConfig::fastV2().isCompatible(SortformerConfig::balancedV2()));
    SortformerConfig other = SortformerConfig::fastV2();
    // A shorter chunk and a longer left context cancel out: 2 + 5 + 7 is still 14 encoder frames,
    // or 112 mel frames. What counts is the total input size, not how it is divided.
    other.chunkLen = 5;
    other.chunkLeftContext = 2;
    other.spkcacheUpdatePeriod = 9;
    other.precision = Precision::palettized;
    EXPECT_TRUE(SortformerConfig::fastV2().isCompatible(other));
    // The cache length is part of the input shape, so this change alone ends the compatibility.
    other.spkcacheLen = 200;
    EXPECT_FALSE(SortformerConfig::fastV2().isCompatible(other));
}

TEST(SortformerConfigTest, ErrorTextsAndResultCounts) {
    struct Case {
        SortformerError error;
        std::string text;
    };
    const Case cases[] = {
        {SortformerError::modelLoadFailed("x"), "Failed to load Sortformer model: x"},
        {SortformerError::preprocessorFailed("x"), "Preprocessor failed: x"},
        {SortformerError::inferenceFailed("x"), "Inference failed: x"},
        {SortformerError::invalidState("x"), "Invalid state: x"},
        {SortformerError::configurationError("x"), "Configuration error: x"},
        {SortformerError::insufficientChunkLength("x"), "Insufficient chunk length: x"},
        {SortformerError::insufficientPredsLength("x"), "Insufficient preds length: x"},
        {SortformerError::notInitialized(), "Sortformer diarizer not initialized. Call initialize() first."},
        {SortformerError::invalidAudioData(), "Invalid audio data provided."},
    };
    for (const auto& c : cases) EXPECT_EQ(c.error.errorDescription(), c.text);

    // Counts are values divided by the number of speakers, rounded down: 24 / 4 = 6, and 30 / 4 =
    // 7 with the incomplete last frame dropped.
    const StreamingUpdateResult result{std::vector<float>(24), std::vector<float>(30), 4};
    EXPECT_EQ(result.confirmedFrameCount(), 6);
    EXPECT_EQ(result.tentativeFrameCount(), 7);
}

TEST(SortformerConfigTest, AFreshStateReservesItsPeaksAndCleanupEmptiesIt) {
    const SortformerConfig config;
    SortformerStreamingState state(config);
    EXPECT_EQ(state.meanSilenceEmbedding, std::vector<float>(512, 0.0f));
    // The buffers reserve their fullest moment, not their resting size: the cache plus one update
    // period, and below, the fifo plus one chunk, at 512 values per frame. This lets them grow to
    // that point without reallocating.
    EXPECT_GE(state.spkcache.capacity(), static_cast<std::size_t>((188 + 31) * 512));
    EXPECT_GE(state.fifo.capacity(), static_cast<std::size_t>((40 + 6) * 512));
    EXPECT_FALSE(state.spkcachePreds || state.fifoPreds);
    state.fifo.assign(512, 1.0f);
    // Lengths count frames, not values: 512 values are one frame, and its predictions are four
    // values, one per speaker.
    state.fifoLength = 1;
    state.fifoPreds = std::vector<float>(4, 0.5f);
    state.silenceFrameCount = 3;
    state.cleanup();
    // The mean silence embedding is emptied too, not reset to 512 zeros, so a cleaned-up state is
    // not the same as a fresh one.
    EXPECT_TRUE(state.fifo.empty() && state.spkcache.empty() && state.meanSilenceEmbedding.empty());
    EXPECT_FALSE(state.fifoPreds || state.spkcachePreds);
    EXPECT_EQ(state.fifoLength + state.spkcacheLength + state.silenceFrameCount, 0);
}

// Samples whose centred analysis has exactly `frames` mel frames: (count + 112) / 160 + 1.
std::vector<float> audioForFrames(std::int64_t frames) {
    // The frame count must be at least 2, which gives 48 samples; 1 would make the size negative
    // before the cast.
    std::vector<float> audio(static_cast<std::size_t>((frames - 1) * 160 - 112));
    // A fixed pattern that repeats every 13 samples and stays between 0 and 0.2, so the audio is
    // not silent and is the same in every run.
    for (std::size_t i = 0; i < audio.size(); ++i) audio[i] = 0.2f * static_cast<float>((i * 7919) % 13) / 13.0f;
    return audio;
}

TEST(SortformerFeatureLoaderTest, ChunksOnlyWithTheirWholeRightContext) {
    SortformerFeatureLoader loader(SortformerConfig(), audioForFrames(200));
    ASSERT_EQ(loader.featLength, 200);
    EXPECT_EQ(loader.featSeqLength, 200);
    // A chunk needs its 48 core frames and 56 more to the right. Cores starting at 0, 48 and 96
    // need 104, 152 and 200 frames, which just fits; the next would need 248.
    EXPECT_EQ(loader.numChunks, 3);
    EXPECT_EQ(loader.lc, 8);
    EXPECT_EQ(loader.rc, 56);
    EXPECT_EQ(loader.chunkLen, 48);
    struct Want {
        std::int64_t from, to, leftOffset, endFeat;
    };
    // The first chunk has no left context, so its offset is 0 and it is 104 frames long. Later
    // ones start 8 frames before their core, as in 48 - 8 = 40, and are 112 long.
    const Want wants[] = {{0, 104, 0, 48}, {40, 152, 8, 96}, {88, 200, 8, 144}};
    for (const auto& want : wants) {
        SCOPED_TRACE(want.endFeat);
        const auto chunk = loader.next();
        ASSERT_TRUE(chunk);
        EXPECT_EQ(loader.endFeat, want.endFeat);
        EXPECT_EQ(chunk->leftOffset, want.leftOffset);
        EXPECT_EQ(chunk->rightOffset, 56);
        EXPECT_EQ(chunk->chunkLength, want.to - want.from);
        // Features are stored frame by frame with 128 values each, so frame numbers are multiplied
        // by 128 to find the slice.
        EXPECT_EQ(chunk->chunkFeatures, std::vector<float>(loader.featSeq.begin() + want.from * 128,
                                                           loader.featSeq.begin() + want.to * 128));
    }
    EXPECT_FALSE(loader.next());
    // The call that returns nothing still moves endFeat on, from 144 to 192.
    EXPECT_EQ(loader.endFeat, 192) << "the last core chunk without its right context is never returned";
}

TEST(SortformerFeatureLoaderTest, AudioShorterThanOneChunkYieldsNothing) {
    // 103 frames are one short of the 48 + 56 that a first chunk needs; the 104 tested below are
    // just enough.
    for (const std::int64_t frames : {2, 103}) {
        SortformerFeatureLoader loader(SortformerConfig(), audioForFrames(frames));
        EXPECT_EQ(loader.numChunks, 0);
        EXPECT_FALSE(loader.next());
    }
    SortformerFeatureLoader exact(SortformerConfig(), audioForFrames(104));
    EXPECT_EQ(exact.numChunks, 1);
    EXPECT_TRUE(exact.next());
    EXPECT_FALSE(exact.next());
    SortformerFeatureLoader empty(SortformerConfig(), {});
    // Empty audio is a case of its own: the frame formula would give (0 + 112) / 160 + 1 = 1, but
    // the loader reports 0.
    EXPECT_EQ(empty.featLength, 0);
    EXPECT_FALSE(empty.next());
}

}  // namespace
