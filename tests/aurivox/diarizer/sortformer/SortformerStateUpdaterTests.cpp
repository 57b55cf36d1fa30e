/*
 * Checks the arithmetic that carries speaker context from chunk to chunk, without a model.
 * streamingUpdate cuts a chunk's core frames out of the embeddings and predictions and appends
 * them to the FIFO; when that overflows, its oldest frames move to the speaker cache, and a cache
 * above 188 frames is compressed to the best frames of each speaker. Embeddings carry their frame
 * number in value 0, so the tests can read back which frames survived and in what order.
 * Predictions are laid out as cache rows, then FIFO rows, then chunk rows, four values per row,
 * and that order underlies the expected offsets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "aurivox/diarizer/sortformer/SortformerConfig.h"
#include "aurivox/diarizer/sortformer/SortformerError.h"
#include "aurivox/diarizer/sortformer/SortformerStateUpdater.h"
#include "support/ThrownBy.h"

using namespace aurivox;

namespace {

// Speaker slots per frame and values per embedding. Offsets below are frame × 4 into predictions
// and frame × 512 into embeddings.
constexpr std::int64_t SortformerStateUpdaterN = 4, SortformerStateUpdaterD = 512;
constexpr float inf = std::numeric_limits<float>::infinity();

// Embeddings whose value 0 names the frame (`base` + index) and predictions with one value per
// speaker for every frame.
std::vector<float> embeddings(std::int64_t frames, float base = 0) {
    std::vector<float> out(static_cast<std::size_t>(frames * SortformerStateUpdaterD), 0.5f);
    for (std::int64_t f = 0; f < frames; ++f) out[static_cast<std::size_t>(f * SortformerStateUpdaterD)] = base + static_cast<float>(f);
    return out;
}

std::vector<float> predictions(std::int64_t frames, std::vector<float> perFrame) {
    std::vector<float> out;
    for (std::int64_t f = 0; f < frames; ++f) out.insert(out.end(), perFrame.begin(), perFrame.end());
    return out;
}

struct UpdaterTest : ::testing::Test {
    // The updater and the state are both built from config, so it has to be declared before them.
    // GoogleTest makes a new fixture object for each test, so the queues start out empty.
    SortformerConfig config;
    SortformerStateUpdater updater{config};
    SortformerStreamingState state{config};

    // One default chunk: lc context frames, 6 core frames, 7 right-context frames, after the
    // state's current cache and FIFO rows.
    StreamingUpdateResult feed(std::int64_t lc, float speaker0 = 0.9f) {
        const std::int64_t frames = lc + 6 + 7;
        // The row count is taken from the state at the moment of the call, because the queues grow
        // between calls and the updater skips their rows to find the chunk's own.
        const auto preds = predictions(state.spkcacheLength + state.fifoLength + frames, {speaker0, 0, 0, 0});
        return updater.streamingUpdate(state, embeddings(frames), preds, lc, 7);
    }
};

TEST_F(UpdaterTest, AFirstUpdateFillsTheFifoWithTheCoreFrames) {
    const std::int64_t lc = 1;
    std::vector<float> preds;
    // Speaker 0's probability rises by 0.01 per frame, so a slice that is off by a frame gives
    // different numbers.
    for (std::int64_t f = 0; f < lc + 6 + 7; ++f) preds.insert(preds.end(), {0.01f * f, 0, 0, 0});
    const auto result = updater.streamingUpdate(state, embeddings(14), preds, lc, 7);
    EXPECT_EQ(result.confirmedFrameCount(), 6);
    EXPECT_EQ(result.tentativeFrameCount(), 7);
    // With one context frame, the core is frames 1 to 6, which are values 4 to 27. The 7
    // right-context frames take values 28 to 55.
    EXPECT_EQ(result.confirmed, std::vector<float>(preds.begin() + 4, preds.begin() + 28));
    EXPECT_EQ(result.tentative, std::vector<float>(preds.begin() + 28, preds.end()));
    EXPECT_EQ(state.fifoLength, 6);
    EXPECT_EQ(state.fifoPreds, std::optional(result.confirmed));
    const auto core = embeddings(14);
    EXPECT_EQ(state.fifo, std::vector<float>(core.begin() + SortformerStateUpdaterD, core.begin() + 7 * SortformerStateUpdaterD));
    EXPECT_EQ(state.spkcacheLength, 0);
}

TEST_F(UpdaterTest, TheFifoOverflowsAt42AndMoves31FramesIntoTheCache) {
    // The first chunk has no left context and later ones have one frame, but either way 6 core
    // frames are added: 6 chunks make 36.
    feed(0);
    for (int chunk = 1; chunk < 6; ++chunk) feed(1);
    ASSERT_EQ(state.fifoLength, 36);
    feed(1);
    // 36 + 6 = 42 exceeds the capacity of 40, so 31 frames leave at once and 42 - 31 = 11 stay.
    EXPECT_EQ(state.fifoLength, 11);
    EXPECT_EQ(state.spkcacheLength, 31);
    EXPECT_EQ(state.spkcache.size(), static_cast<std::size_t>(31 * SortformerStateUpdaterD));
    EXPECT_EQ(state.fifoPreds->size(), static_cast<std::size_t>(11 * SortformerStateUpdaterN));
    EXPECT_FALSE(state.spkcachePreds) << "absent while the cache has never overflowed";
    EXPECT_EQ(state.silenceFrameCount, 0) << "speech frames stay out of the silence mean";

    // The cache grows by 31 on every FIFO overflow and is compressed on its first overflow.
    std::int64_t chunks = 0;
    // The cache passes 62, 93, 124, 155 and 186 frames; the next 31 would make 217, which is
    // compressed to 188 and ends the loop. The limit of 100 chunks stops the test from hanging if
    // the cache does not grow.
    while (state.spkcacheLength <= 186 && chunks < 100) {
        feed(1);
        ++chunks;
        if (state.spkcacheLength < 188) {
            EXPECT_FALSE(state.spkcachePreds);
        }
    }
    EXPECT_EQ(state.spkcacheLength, 188);
    ASSERT_TRUE(state.spkcachePreds);
    EXPECT_EQ(state.spkcachePreds->size(), static_cast<std::size_t>(188 * SortformerStateUpdaterN));
    EXPECT_EQ(state.spkcache.size(), static_cast<std::size_t>(188 * SortformerStateUpdaterD));
}

TEST_F(UpdaterTest, TheSilenceMeanTakesFramesBelowTheThresholdOnly) {
    // Frame 0 sums to exactly the threshold (speech), frames 1 and 2 below it.
    const std::vector<float> preds = {0.2f, 0, 0, 0, 0.1f, 0.05f, 0, 0, 0, 0, 0, 0};
    updater.updateSilenceProfile(state, embeddings(3, 10), preds, 3);
    EXPECT_EQ(state.silenceFrameCount, 2);
    EXPECT_FLOAT_EQ(state.meanSilenceEmbedding[0], 11.5f);
    EXPECT_FLOAT_EQ(state.meanSilenceEmbedding[1], 0.5f);
}

TEST_F(UpdaterTest, CompressionKeepsEachSpeakersBestFramesSpeakerMajorWithSilenceSlots) {
    // 200 frames: speaker 0 speaks in frames 0 ... 99, speaker 1 in 100 ... 199.
    const std::int64_t frames = 200;
    state.spkcache = embeddings(frames);
    state.spkcacheLength = frames;
    std::vector<float> preds;
    for (std::int64_t f = 0; f < frames; ++f)
        for (const float p : f < 100 ? std::vector<float>{0.9f, 0, 0, 0} : std::vector<float>{0, 0.9f, 0, 0})
            preds.push_back(p);
    state.spkcachePreds = preds;
    // No real frame has -1 in value 0, so a silence slot can be told from a kept frame.
    state.meanSilenceEmbedding.assign(SortformerStateUpdaterD, -1.0f);
    updater.compressSpkcache(state);

    ASSERT_EQ(state.spkcacheLength, 188);
    ASSERT_EQ(state.spkcache.size(), static_cast<std::size_t>(188 * SortformerStateUpdaterD));
    // Within a speaker the scores tie except for the bonuses: frames 188 ... 199 (beyond the
    // capacity) get the latest-frame bonus, so speaker 1's strong boost goes to them and its 21
    // first frames; each speaker's weak boost reaches 33 frames more; the last places among
    // the plain scores go to the smaller flat index, speaker 0's.
    std::vector<float> want;
    // Three silence slots for each of 4 speakers leave 188 - 12 = 176 places. The boosts secure 66
    // frames per speaker, 132 in all, and 44 plain places remain: 34 complete speaker 0's hundred
    // and 10 go to speaker 1, whose early run is therefore 21 + 33 + 10 = 64 frames, 100 to 163.
    // Speakers 2 and 3 kept no frames, so their silence slots follow speaker 1's and make 9.
    for (int f = 0; f < 100; ++f) want.push_back(static_cast<float>(f));
    for (int s = 0; s < 3; ++s) want.push_back(-1);
    for (int f = 100; f < 164; ++f) want.push_back(static_cast<float>(f));
    for (int f = 188; f < 200; ++f) want.push_back(static_cast<float>(f));
    for (int s = 0; s < 9; ++s) want.push_back(-1);
    std::vector<float> kept;
    for (std::int64_t slot = 0; slot < 188; ++slot) kept.push_back(state.spkcache[static_cast<std::size_t>(slot * SortformerStateUpdaterD)]);
    EXPECT_EQ(kept, want);
    EXPECT_FLOAT_EQ((*state.spkcachePreds)[0], 0.9f);
    EXPECT_FLOAT_EQ((*state.spkcachePreds)[100 * SortformerStateUpdaterN], 0.0f) << "a silence slot has zero probabilities";
    EXPECT_FLOAT_EQ((*state.spkcachePreds)[103 * SortformerStateUpdaterN + 1], 0.9f);
}

TEST_F(UpdaterTest, WithNoSpeechTheCacheBecomesCopiesOfTheSilenceMean) {
    state.spkcache = embeddings(200);
    state.spkcacheLength = 200;
    // Speaker 0 sits at exactly 0.5, which still does not count as speech. No frame is usable, so
    // all 188 slots fall back to the silence mean with zero probabilities.
    state.spkcachePreds = predictions(200, {0.5f, 0.3f, 0.1f, 0.0f});
    state.meanSilenceEmbedding.assign(SortformerStateUpdaterD, 0.25f);
    updater.compressSpkcache(state);
    EXPECT_EQ(state.spkcacheLength, 188);
    EXPECT_EQ(state.spkcache, std::vector<float>(188 * SortformerStateUpdaterD, 0.25f));
    EXPECT_EQ(*state.spkcachePreds, std::vector<float>(188 * SortformerStateUpdaterN, 0.0f));
}

TEST_F(UpdaterTest, TopKFillsASurplusWithDisabledEntries) {
    const SortformerConfig noSilence(std::nullopt, ModelNames::Sortformer::ModelPrecision::fp16, 6, 1, 7, 40, 188, 31,
                                     0.2f, 0, 0.25f, 0.05f, 0.75f, 1.5f, 0.5f, false);
    const SortformerStateUpdater plain(noSilence);
    // Two frames, four speakers; one score unusable.
    const std::vector<float> scores = {1, 2, 3, -inf, 5, 6, 7, 8};
    // Candidates are numbered speaker by speaker, as speaker × 2 + frame, and come back in that
    // order, not by score. Seven of the 8 scores are usable; flat index 6, speaker 3 in frame 0,
    // is -inf. The other 5 of the 12 places are flagged as disabled and hold frame 0 merely as a
    // filler.
    const auto [indices, disabled] = plain.getTopKIndices(scores, 2, 12);
    EXPECT_EQ(indices, (std::vector<std::int64_t>{0, 1, 0, 1, 0, 1, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(disabled, (std::vector<bool>{false, false, false, false, false, false, false, true, true, true, true,
                                           true}));
    const auto [none, noFlags] = plain.getTopKIndices(scores, 2, 0);
    EXPECT_TRUE(none.empty() && noFlags.empty());
    // The best three are speakers 1, 2 and 3 in frame 1 (flat indices 3, 5 and 7).
    const auto [best, bestFlags] = plain.getTopKIndices(scores, 2, 3);
    EXPECT_EQ(best, (std::vector<std::int64_t>{1, 1, 1}));
    EXPECT_EQ(bestFlags, (std::vector<bool>{false, false, false}));
}

TEST_F(UpdaterTest, BoostsSkipUnusableScoresAndPreferEarlierFramesOnTies) {
    std::vector<float> scores = {1, 0, 0, 0, -inf, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0};
    // The bonus of 10 is added in place to the two best scores of each speaker. Usability is
    // judged per speaker: frame 1 is out for speaker 0 but still gets the boost for the other
    // three.
    updater.boostTopKScores(scores, 4, 2, 10);
    // Speaker 0: frames 3 and 0 (tied with 2, which comes later); speakers 1-3: frames 0 and 1.
    EXPECT_EQ(scores, (std::vector<float>{11, 10, 10, 10, -inf, 10, 10, 10, 1, 0, 0, 0, 13, 0, 0, 0}));
}

TEST_F(UpdaterTest, LogScoresMatchTheirFormula) {
    const std::vector<float> preds = {0.9f, 0.1f, 0.0f, 1.0f};
    const auto scores = updater.getLogPredScores(preds, 1);
    // Capping p at 0.75 keeps log(1 - p) finite when p is 1, just as the floor of 0.25 keeps
    // log(p) finite when p is 0.
    const auto b = [](float p) { return std::log1p(-std::clamp(p, 0.0f, 0.75f)); };
    const float sumB = b(0.9f) + b(0.1f) + b(0.0f) + b(1.0f);
    for (int k = 0; k < 4; ++k) {
        const float p = preds[static_cast<std::size_t>(k)];
        // The constant is ln 2, and sumB runs over all four speakers, so other voices in the same
        // frame lower the score. For p = 0.9 this gives -0.105 + 1.386 + 0.693 - 2.878, about
        // -0.904.
        EXPECT_NEAR(scores[static_cast<std::size_t>(k)], std::log(std::max(p, 0.25f)) - b(p) + 0.6931472f + sumB, 1e-5);
    }
    EXPECT_EQ(SortformerStateUpdater::applySigmoid(std::vector<float>{0.0f, 100.0f}), (std::vector<float>{0.5f, 1.0f}));
}

TEST_F(UpdaterTest, SizeChecksNameWhatIsMissing) {
    const auto describe = [](auto&& work) { return mirelo::testing::thrownBy<SortformerError>(work).errorDescription(); };
    // A FIFO of 5 frames needs 20 FIFO probabilities.
    state.fifo = embeddings(5);
    state.fifoLength = 5;
    state.fifoPreds = predictions(5, {0, 0, 0, 0});
    EXPECT_EQ(describe([&] { updater.streamingUpdate(state, embeddings(14), std::vector<float>(19), 1, 7); }),
              "Insufficient preds length: Not enough predictions for FIFO in streaming update: 20 > 19");
    // 5 FIFO + 14 chunk frames: one value short of the tentative part, and short of the core.
    const std::vector<float> oneShort(static_cast<std::size_t>(19 * SortformerStateUpdaterN - 1), 0.0f);
    EXPECT_EQ(describe([&] { updater.streamingUpdate(state, embeddings(14), oneShort, 1, 7); }),
              "Insufficient preds length: Not enough predictions for tentative predictions in streaming update: 76 > 75");
    EXPECT_EQ(describe([&] { updater.streamingUpdate(state, embeddings(14), std::vector<float>(40), 1, 7); }),
              "Insufficient preds length: Not enough predictions for chunk in streaming update: 48 > 40");
    EXPECT_EQ(state.fifoLength, 5) << "a failed update leaves the queues";
    // A right context of -1 makes the core 2 - 0 + 1 = 3 frames long, so 3 × 512 = 1,536 values
    // are wanted from the 1,024 present. The 100 predictions are plenty, which leaves the
    // embedding check to fail.
    EXPECT_EQ(describe([&] { updater.streamingUpdate(state, embeddings(2), std::vector<float>(100), 0, -1); }),
              "Insufficient chunk length: Not enough chunk embeddings for streaming update: 1536 > 1024");

    SortformerConfig loose;
    loose.predScoreThreshold = 1.5f;
    SortformerStreamingState fresh(loose);
    // 13 frames × 4 = 52 predictions satisfy the size checks, so the error comes from the
    // threshold of 1.5. It must be raised before the state is touched, as the empty FIFO below
    // confirms.
    EXPECT_THROW(SortformerStateUpdater(loose).streamingUpdate(fresh, embeddings(13), std::vector<float>(52), 0, 7),
                 SortformerError);
    EXPECT_EQ(fresh.fifoLength, 0);
}

}  // namespace
