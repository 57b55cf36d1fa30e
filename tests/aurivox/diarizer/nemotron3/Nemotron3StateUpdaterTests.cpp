/*
 * Drives Nemotron3StateUpdater with a fake model whose rows name their own frame and speaker, so
 * every row of the streaming state can be traced to its source. In each round fakeModel packs the
 * current cache, FIFO and new chunk, update changes the state, and the test then advances its
 * frame counter by the core frames. The state carries over between rounds, so the fake output must
 * be built from it before each update. The tests cover the first pop, compression of a full cache,
 * a flush and the choice of output rows.
 */
#include "aurivox/diarizer/nemotron3/Nemotron3StateUpdater.h"

#include <gtest/gtest.h>

#include <vector>

namespace aurivox {
namespace {

constexpr int Nemotron3StateUpdaterN = Nemotron3Config::numSpeakers;
constexpr int Nemotron3StateUpdaterD = Nemotron3Config::preEncoderDims;
constexpr int U = Nemotron3Config::upsampleFactor;

// A stand-in for the model: every embedding row carries its frame number (value 0) and its
// speaker (value 1, -1 for none); a row predicts 0.9 for its speaker and 0.05 elsewhere.
struct FakeChunk {
    // Embeddings hold the chunk's rows only; predictions and highRes cover the packed cache, FIFO
    // and chunk.
    std::vector<float> embeddings, predictions, highRes;
};

// Speaker -1 leaves every entry at 0.05. Any other value must be below the speaker count, since it
// is used as an index.
std::vector<float> predict(const float* row) {
    std::vector<float> p(Nemotron3StateUpdaterN, 0.05f);
    const int speaker = static_cast<int>(row[1]);
    if (speaker >= 0) p[static_cast<size_t>(speaker)] = 0.9f;
    return p;
}

// lc shifts the chunk back over frames already seen: with nextFrame 3 and lc 1 the rows start at
// frame 2. nextFrame is only read here; the caller advances it by the core frames, so
// right-context rows come round again as core rows in the next chunk.
FakeChunk fakeModel(const Nemotron3Config& config, const Nemotron3StreamingState& state, int& nextFrame,
                    int (*speakerOf)(int frame), int lc) {
    FakeChunk out;
    const int enc = config.chunkEncFrames();
    out.embeddings.assign(static_cast<size_t>(enc) * Nemotron3StateUpdaterD, 0.0f);
    for (int j = 0; j < enc; ++j) {
        // Left-context rows repeat earlier frames; core rows are new.
        const int frame = nextFrame + j - lc;
        out.embeddings[static_cast<size_t>(j) * Nemotron3StateUpdaterD] = static_cast<float>(frame);
        out.embeddings[static_cast<size_t>(j) * Nemotron3StateUpdaterD + 1] = static_cast<float>(speakerOf(frame));
    }
    // The order cache, FIFO, chunk decides where each row's prediction lands. Rows follow without
    // gaps, so when they fill less than packedFrames the tail stays zero.
    std::vector<const float*> rows;
    for (int r = 0; r < state.spkcacheLength; ++r) rows.push_back(state.spkcache.data() + static_cast<size_t>(r) * Nemotron3StateUpdaterD);
    for (int r = 0; r < state.fifoLength; ++r) rows.push_back(state.fifo.data() + static_cast<size_t>(r) * Nemotron3StateUpdaterD);
    for (int r = 0; r < enc; ++r) rows.push_back(out.embeddings.data() + static_cast<size_t>(r) * Nemotron3StateUpdaterD);
    out.predictions.assign(static_cast<size_t>(config.packedFrames()) * Nemotron3StateUpdaterN, 0.0f);
    out.highRes.assign(static_cast<size_t>(config.packedFrames()) * Nemotron3StateUpdaterN * U, 0.0f);
    for (size_t r = 0; r < rows.size(); ++r) {
        const auto p = predict(rows[r]);
        std::copy(p.begin(), p.end(), out.predictions.begin() + static_cast<std::ptrdiff_t>(r * Nemotron3StateUpdaterN));
        // All U high-resolution rows of a frame are equal, so a test may sample one of them.
        for (int u = 0; u < U; ++u)
            std::copy(p.begin(), p.end(), out.highRes.begin() + static_cast<std::ptrdiff_t>((r * U + u) * Nemotron3StateUpdaterN));
    }
    return out;
}

std::vector<float> silence() {
    std::vector<float> s(Nemotron3StateUpdaterD, 0.0f);
    // No frame in these tests is numbered -7, so this value tells a silence slot from a cached
    // frame and from zeroed storage.
    s[0] = -7;
    s[1] = -1;
    return s;
}

int sevenSpeakers(int frame) { return (frame / 5) % 7; }  // speaker 7 never speaks

// Expected state right after the first pop. popped and fifoAfter together make up all core frames
// so far: 40 + 5 = 45 after 5 chunks, 222 + 48 = 270 after 30.
struct FirstPop {
    const Nemotron3Config* config;
    int chunkOfFirstPop;  // 1-based
    int popped;
    int fifoAfter;
};

class Nemotron3FirstPop : public ::testing::TestWithParam<FirstPop> {};

TEST_P(Nemotron3FirstPop, FifoFillsThenPopsAtLeastThePeriod) {
    const auto& expected = GetParam();
    const auto& config = *expected.config;
    const Nemotron3StateUpdater updater(config, silence());
    Nemotron3StreamingState state(config);
    int frame = 0;
    for (int chunk = 1; chunk <= expected.chunkOfFirstPop; ++chunk) {
        const auto out = fakeModel(config, state, frame, sevenSpeakers, 0);
        // With no left context, the rows before the right context are the core; for the fast
        // preset that is 13 - 4 = 9.
        const auto result = updater.update(state, out.embeddings, config.chunkEncFrames(), out.predictions,
                                           out.highRes, 0, config.chunkRightContext);
        frame += config.chunkLen;
        EXPECT_EQ(result.frameCount, config.chunkLen * U);
        if (chunk < expected.chunkOfFirstPop) {
            EXPECT_EQ(state.fifoLength, chunk * config.chunkLen);
            EXPECT_EQ(state.spkcacheLength, 0);
        }
    }
    EXPECT_EQ(state.spkcacheLength, expected.popped);
    EXPECT_EQ(state.fifoLength, expected.fifoAfter);
    // The oldest frames moved, in order; the FIFO keeps the newest and zeros after them.
    for (int r = 0; r < expected.popped; ++r) EXPECT_EQ(state.spkcache[static_cast<size_t>(r) * Nemotron3StateUpdaterD], r);
    // Frame numbers start at 0, so the first frame left behind carries the number of frames
    // popped.
    EXPECT_EQ(state.fifo[0], expected.popped);
    EXPECT_EQ(state.fifo[static_cast<size_t>(expected.fifoAfter) * Nemotron3StateUpdaterD], 0.0f);
    EXPECT_FLOAT_EQ(state.spkcachePreds[static_cast<size_t>(sevenSpeakers(0))], 0.9f);
}

INSTANTIATE_TEST_SUITE_P(Presets, Nemotron3FirstPop,
                         ::testing::Values(FirstPop{&Nemotron3Config::fast, 5, 40, 5},
                                           FirstPop{&Nemotron3Config::low, 30, 222, 48}));

// Six pops of 40 fill 240 of the 264 cache rows; the seventh would make 280, which forces the
// compression.
TEST(Nemotron3StateUpdaterTest, SeventhPopCompressesWithSilenceSlotsAfterEachSpeaker) {
    const auto& config = Nemotron3Config::fast;
    const Nemotron3StateUpdater updater(config, silence());
    Nemotron3StreamingState state(config);
    int frame = 0, pops = 0, lastCache = 0;
    while (pops < 7) {
        const auto out = fakeModel(config, state, frame, sevenSpeakers, 0);
        updater.update(state, out.embeddings, 13, out.predictions, out.highRes, 0, 4);
        frame += 9;
        // A pop shows here only as a change of the cache length. The seventh still does, going
        // from 240 to 264.
        if (state.spkcacheLength != lastCache) {
            ++pops;
            if (pops < 7) {
                EXPECT_EQ(state.spkcacheLength, 40 * pops);
                EXPECT_FALSE(state.spkcacheCompressed);
            }
            lastCache = state.spkcacheLength;
        }
    }
    ASSERT_EQ(state.spkcacheLength, 264);
    EXPECT_TRUE(state.spkcacheCompressed);

    // Speaker by speaker: its kept frames in time order, then one silence slot; speaker 7
    // (never above 0.5) has only its silence slot; unfilled slots at the end are silence with
    // zero predictions.
    const auto sil = silence();
    int row = 0;
    for (int speaker = 0; speaker < Nemotron3StateUpdaterN; ++speaker) {
        float lastFrame = -1;
        int kept = 0;
        // A silence row has speaker value -1, so it ends the run. The 280 candidates are 8 cycles
        // of 35 frames, 40 for each of speakers 0 to 6, so each of those must keep some.
        while (row < 264 && state.spkcache[static_cast<size_t>(row) * Nemotron3StateUpdaterD + 1] == speaker) {
            EXPECT_GT(state.spkcache[static_cast<size_t>(row) * Nemotron3StateUpdaterD], lastFrame);
            lastFrame = state.spkcache[static_cast<size_t>(row) * Nemotron3StateUpdaterD];
            EXPECT_FLOAT_EQ(state.spkcachePreds[static_cast<size_t>(row) * Nemotron3StateUpdaterN + static_cast<size_t>(speaker)], 0.9f);
            ++row;
            ++kept;
        }
        EXPECT_EQ(kept > 0, speaker < 7) << speaker;
        // Guards the reads below: a run that reached the end of the cache would leave no silence
        // slot.
        ASSERT_LT(row, 264);
        EXPECT_TRUE(std::equal(sil.begin(), sil.end(), state.spkcache.begin() + static_cast<std::ptrdiff_t>(row) * Nemotron3StateUpdaterD))
            << "silence slot after speaker " << speaker;
        for (int k = 0; k < Nemotron3StateUpdaterN; ++k) EXPECT_EQ(state.spkcachePreds[static_cast<size_t>(row) * Nemotron3StateUpdaterN + k], 0.0f);
        ++row;
    }
    for (; row < 264; ++row) EXPECT_EQ(state.spkcache[static_cast<size_t>(row) * Nemotron3StateUpdaterD], -7.0f);
    // 280 candidates for 7 speakers' quota of 32: every kept frame is one that was cached.
    EXPECT_EQ(state.fifoLength, frame - 280);
}

TEST(Nemotron3StateUpdaterTest, ChunkWithoutCoreFramesFlushesTheFifo) {
    const auto& config = Nemotron3Config::fast;
    const Nemotron3StateUpdater updater(config, silence());
    Nemotron3StreamingState state(config);
    int frame = 0;
    for (int chunk = 0; chunk < 2; ++chunk) {
        const auto out = fakeModel(config, state, frame, sevenSpeakers, 0);
        updater.update(state, out.embeddings, 13, out.predictions, out.highRes, 0, 4);
        frame += 9;
    }
    ASSERT_EQ(state.fifoLength, 18);
    const auto out = fakeModel(config, state, frame, sevenSpeakers, 0);
    // The count of 0 marks the chunk as empty, not the buffers, which still hold a full one. The
    // 18 waiting frames are too few for a normal pop, which first comes at 45, yet here they all
    // move to cache rows 0 to 17.
    const auto result = updater.update(state, out.embeddings, 0, out.predictions, out.highRes, 0, 0);
    EXPECT_EQ(result.frameCount, 0);
    EXPECT_TRUE(result.probabilities.empty());
    EXPECT_EQ(result.numSpeakers, Nemotron3StateUpdaterN);
    EXPECT_EQ(state.fifoLength, 0);
    EXPECT_EQ(state.spkcacheLength, 18);
    EXPECT_EQ(state.spkcache[17 * Nemotron3StateUpdaterD], 17.0f);
    EXPECT_TRUE(std::all_of(state.fifo.begin(), state.fifo.end(), [](float v) { return v == 0; }));
}

TEST(Nemotron3StateUpdaterTest, OutputRowsAreTheCoreAfterLeftContext) {
    // Chunk of 2 core frames with one frame of context on each side.
    const Nemotron3Config config(2, 1, 1, 6, 16, 3, "tiny.mlmodelc", false);
    const Nemotron3StateUpdater updater(config, silence());
    Nemotron3StreamingState state(config);
    int frame = 0;
    std::vector<float> seen;
    for (int chunk = 0; chunk < 6; ++chunk) {
        // Of the 4 rows, the first chunk has 4 - 0 - 1 = 3 core frames and later ones 4 - 1 - 1 =
        // 2. The second chunk carries frames 2 to 5 and outputs 3 and 4.
        const int lc = chunk == 0 ? 0 : 1;
        const auto out = fakeModel(config, state, frame, [](int f) { return f % 8; }, lc);
        const auto result = updater.update(state, out.embeddings, 4, out.predictions, out.highRes, lc, 1);
        ASSERT_EQ(result.frameCount, (chunk == 0 ? 3 : 2) * U);
        // Reads each frame's speaker back as its largest entry. The 3 + 5 * 2 = 13 frames must
        // count through the speakers in turn; a context row in the output would repeat or skip
        // one.
        for (int r = 0; r < result.frameCount; r += U) {
            const float* p = result.probabilities.data() + static_cast<size_t>(r) * Nemotron3StateUpdaterN;
            seen.push_back(static_cast<float>(std::max_element(p, p + Nemotron3StateUpdaterN) - p));
        }
        frame += chunk == 0 ? 3 : 2;
    }
    // The first chunk has no left context, so its context-free slot is a core frame too.
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], static_cast<float>(i % 8)) << i;
    EXPECT_LE(state.fifoLength, 6);
}

}  // namespace
}  // namespace aurivox
