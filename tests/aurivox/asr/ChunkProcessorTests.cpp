/*
 * Checks how ChunkProcessor cuts a long recording into overlapping windows and joins their tokens
 * again. The first half covers window sizes, the choice of quiet start positions and the energy
 * probes behind it, with expected values worked out in samples of 16 kHz audio and frames of 1280.
 * The second half feeds hand-made token lists to the merge and clean-up steps, where a frame lasts
 * 0.08 s. The last test runs the whole path: layout, starts, one decode per window, merge from
 * left to right, ordering of timestamps and removal of doubled words.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "TdtTestSupport.h"
#include "aurivox/asr/parakeet/AsrManager.h"
#include "aurivox/asr/parakeet/ChunkProcessor.h"
#include "aurivox/shared/ArrayAudioSampleSource.h"
#include "support/TempDir.h"

using namespace aurivox;
using aurivox::testing::generatedSet;
using aurivox::testing::synchronousTasks;
using aurivox::testing::ToneSegment;
using aurivox::testing::toneAudio;
using Start = ChunkProcessor::ChunkStartDecision;

namespace {

// The 2.0 is the overlap in seconds, which is 32000 samples or 25 frames, and 1280 is the frame
// size. Many numbers below follow from these two.
ChunkProcessor chunkProcessorOver(std::vector<float> samples, std::int64_t warmupFrames = 0) {
    return ChunkProcessor(std::make_shared<ArrayAudioSampleSource>(std::move(samples)), 2.0, 1280, warmupFrames);
}

// A source that records every read, to show that reads are small and zero-padded.
struct CountingSource final : AudioSampleSource {
    explicit CountingSource(std::vector<float> samples) : inner(std::move(samples)) {}
    std::int64_t sampleCount() const override { return inner.sampleCount(); }
    void copySamples(float* destination, std::int64_t offset, std::int64_t count) const override {
        for (std::int64_t i = 0; i < count; ++i) {
            // Callers must pass a zeroed buffer. The exception makes a test fail as soon as a
            // buffer is reused without clearing it.
            if (destination[i] != 0.0f) throw std::logic_error("a read into a buffer that is not zeroed");
        }
        largestRead = std::max(largestRead, count);
        inner.copySamples(destination, offset, count);
    }
    ArrayAudioSampleSource inner;
    // Mutable because copySamples is const in the interface, while the largest read still has to
    // be noted.
    mutable std::int64_t largestRead = 0;
};

TEST(ChunkLayout, WindowGeometryPerContextAndVersion) {
    const auto plain = chunkProcessorOver({});
    // 239360 is 187 whole frames, the most that fit in 240000 samples. Taking off the overlap of
    // 32000 gives the stride of 207360, or 162 frames.
    EXPECT_EQ(plain.chunkLayout(false, std::nullopt), (ChunkProcessor::ChunkLayout{239360, 207360, 0, 0}));
    // The 1280 samples of context come out of the window first: 240000 - 1280 holds 186 whole
    // frames, or 238080, and the stride shrinks by one frame with it.
    EXPECT_EQ(plain.chunkLayout(true, AsrModelVersion::v2), (ChunkProcessor::ChunkLayout{238080, 206080, 1280, 0}));
    const auto warm = chunkProcessorOver({}, 3);
    // Three warm-up frames of 1280 samples make 3840.
    EXPECT_EQ(warm.chunkLayout(false, AsrModelVersion::v3).warmupPrefixSamples, 3840);
    EXPECT_EQ(warm.chunkLayout(false, AsrModelVersion::vantor).warmupPrefixSamples, 3840);
    // The prefix is dropped when the version is unknown, when the window already carries context,
    // and for v2.
    EXPECT_EQ(warm.chunkLayout(false, std::nullopt).warmupPrefixSamples, 0);
    EXPECT_EQ(warm.chunkLayout(true, AsrModelVersion::v3).warmupPrefixSamples, 0);
    EXPECT_EQ(warm.chunkLayout(false, AsrModelVersion::v2).warmupPrefixSamples, 0);
}

TEST(ChunkLayout, StrideKeepsAtMostHalfAChunkOfOverlapInWholeFrames) {
    const auto p = chunkProcessorOver({});
    // Half a chunk is well over 32000 here, so the full overlap is taken off.
    EXPECT_EQ(p.strideSamples(239360), 207360);
    EXPECT_EQ(p.strideSamples(2560), 1280);   // overlap capped at half a chunk
    EXPECT_EQ(p.strideSamples(1280), 1280);   // never below one frame
    EXPECT_EQ(p.strideSamples(40000), 20480);  // 40000 - 19200 (half a chunk in whole frames), in whole frames
}

TEST(ChunkStarts, RegularStartsAndAShortRecording) {
    const auto p = chunkProcessorOver(std::vector<float>(500000));
    // The next start would be 622080, past the 500000 samples, so the list ends at three.
    EXPECT_EQ(p.regularChunkStarts(207360), (std::vector<Start>{{0, false}, {207360, false}, {414720, false}}));
    const auto shortOne = chunkProcessorOver(std::vector<float>(207360));
    // A second start at 207360 would fall exactly on the end and have nothing to read, so one
    // chunk is enough.
    EXPECT_EQ(shortOne.regularChunkStarts(207360), (std::vector<Start>{{0, false}}));
    EXPECT_EQ(shortOne.silenceAlignedChunkStarts(239360, 207360, true), (std::vector<Start>{{0, false}}));
}

TEST(ChunkStarts, DigitalSilenceMovesEachStartToItsEarliestCandidate) {
    const auto p = chunkProcessorOver(std::vector<float>(600000));
    // Targets 207360 (frame 162) and 414720 (frame 324): 50 frames earlier, after the previous start.
    EXPECT_EQ(p.silenceAlignedChunkStarts(239360, 207360, false),
              (std::vector<Start>{{0, false}, {112 * 1280, false}, {274 * 1280, false}}));
    // With a small stride the wide search starts at frame 1, never at frame 0.
    const auto starts = p.silenceAlignedChunkStarts(64000, 51200, false);
    ASSERT_GE(starts.size(), 2u);
    // The target is 51200, or frame 40, and 50 frames earlier would be -10. The search is held at
    // frame 1, so the second chunk cannot start where the first one does.
    EXPECT_EQ(starts[1].start, 1280);
    for (std::size_t i = 1; i < starts.size(); ++i) {
        EXPECT_GT(starts[i].start, starts[i - 1].start);
        // 7680 samples are 6 frames, so neighbouring chunks share at least that much and no audio
        // falls between them.
        EXPECT_LE(starts[i].start, starts[i - 1].start + 64000 - 7680);
    }
}

class PlantedStarts : public ::testing::Test {
protected:
    mirelo::testing::TempDir temp;
};

// The target is frame 162, and the search also looks later than that. The silence covers samples
// 229120 to 231680, so its middle is 230400, within the limit of 239360 - 7680 = 231680. With a
// chunk of 216000 the limit falls to 208320, and the quiet frame is out of reach.
TEST_F(PlantedStarts, AQuietFrameAmongSoundIsFoundAndLoudAudioKeepsTheTarget) {
    // A tone with 2560 samples of silence centred on frame 180 (sample 230400), then more tone.
    const auto planted = toneAudio(temp.path(), {{100, 14.32}, {0, 0.16}, {100, 10.52}});
    ASSERT_EQ(planted.size(), 400000u);
    const auto source = std::make_shared<CountingSource>(planted);
    const ChunkProcessor p(source);
    EXPECT_EQ(p.silenceAlignedChunkStarts(239360, 207360, false), (std::vector<Start>{{0, false}, {230400, false}}));
    EXPECT_LE(source->largestRead, 3200);  // boundary windows only, never the recording

    // The quiet frame lies past the latest allowed start (previous + chunk - 7680): not taken.
    EXPECT_EQ(p.silenceAlignedChunkStarts(216000, 207360, false), (std::vector<Start>{{0, false}, {207360, false}}));

    // Uniform sound: the frame-aligned target.
    const auto loud = chunkProcessorOver(toneAudio(temp.path(), {{100, 25.0}}));
    // No frame is quieter than the rest, so the start stays at frame 162. In pure silence it moves
    // to the earliest candidate instead.
    EXPECT_EQ(loud.silenceAlignedChunkStarts(239360, 207360, true), (std::vector<Start>{{0, false}, {207360, false}}));
}

TEST_F(PlantedStarts, AWarmUpPrefixIsAskedForWhenSpeechFollowsTheQuietStart) {
    // Silence to frame 180's boundary then a tone right after it.
    const auto planted = toneAudio(temp.path(), {{100, 14.32}, {0, 0.16}, {100, 10.52}});
    const auto p = chunkProcessorOver(planted);
    const auto starts = p.silenceAlignedChunkStarts(239360, 207360, true);
    ASSERT_EQ(starts.size(), 2u);
    // The start lies in the middle of the silence, not at its edge, which leaves 1280 quiet
    // samples before the tone.
    EXPECT_EQ(starts[1].start, 230400);
    EXPECT_TRUE(starts[1].useWarmupPrefix);  // the tone resumes 1280 samples after the start
}

TEST(WarmupProbe, SpeechOrTheEndWithinTwoHundredMilliseconds) {
    // 200 ms is 3200 samples. From 8000 the probe reaches 11200 and meets the burst at 10000; from
    // 12000 it reaches 15200 and finds silence; from 18000 it would need 21200 samples, but only
    // 20000 exist.
    std::vector<float> samples(20000, 0.0f);
    for (std::size_t i = 10000; i < 10320; ++i) samples[i] = 0.01f;
    const auto p = chunkProcessorOver(samples);
    EXPECT_TRUE(p.shouldUseWarmupPrefix(8000));    // the block at 10000 is loud
    EXPECT_FALSE(p.shouldUseWarmupPrefix(12000));  // 3200 quiet samples
    EXPECT_TRUE(p.shouldUseWarmupPrefix(18000));   // the end comes first
    EXPECT_TRUE(p.shouldUseWarmupPrefix(20000));
}

TEST(BoundaryScore, MeanSquareAroundACentre) {
    const auto p = chunkProcessorOver(std::vector<float>(5000, 0.5f));
    EXPECT_FLOAT_EQ(p.boundaryEnergyScore(2500, 1280), 0.25f);
    // Half of this window lies before the recording. The score is still 0.5 * 0.5 = 0.25, so the
    // missing half is not counted as silence, which would have given 0.125.
    EXPECT_FLOAT_EQ(p.boundaryEnergyScore(0, 1280), 0.25f);
    // The centre is beyond the 5000 samples, so there is nothing to average and the score is 0.
    EXPECT_FLOAT_EQ(p.boundaryEnergyScore(9000, 1280), 0.0f);
}

TEST_F(PlantedStarts, SpeechEndIsTheLastSoundingBlockFromTheEnd) {
    // 5 s of tone, 3 s of silence: blocks are counted back from 128000, so the one holding the
    // tone's end is [79360, 80640).
    const auto p = chunkProcessorOver(toneAudio(temp.path(), {{100, 5.0}, {0, 3.0}}));
    // The tone ends at sample 80000. Counting back from 128000 in blocks of 1280, the 37 silent
    // ones end at 80640, and the end of the block holding the tone is returned rather than the
    // exact sample.
    EXPECT_EQ(p.speechEndSamples(), 80640);
    // A recording with no sound at all reports its full length, so silence is not mistaken for an
    // end of speech at 0.
    EXPECT_EQ(chunkProcessorOver(std::vector<float>(50000)).speechEndSamples(), 50000);
    EXPECT_EQ(chunkProcessorOver({}).speechEndSamples(), 0);
}

// --- Merging ---

// Pieces: the words of a small vocabulary, word starts marked.
const ChunkProcessor::Vocabulary vocabulary{
    {1, "\u2581the"}, {2, "\u2581cat"}, {3, "\u2581sat"}, {4, "\u2581on"},  {5, "\u2581mat"},
    {6, "\u2581The"}, {7, "ting"},      {8, "."},         {9, "\u2581end"}, {11, "\u2581sit"},
    {12, "\u2581x"},  {13, "yz"},       {14, "s"},        {16, "er"},       {19, ","},
};

// Builds tokens from pairs of id and frame. Each lasts one frame, so a token at frame 99 covers
// 7.92 to 8.00 s, which the overlap and midpoint sums below rely on.
std::vector<ChunkToken> tokens(const std::vector<std::pair<int, int>>& idAndFrame, float confidence = 0.9f) {
    std::vector<ChunkToken> list;
    for (const auto& [id, frame] : idAndFrame) list.push_back({id, frame, confidence, 1});
    return list;
}

std::vector<int> chunkProcessorIdsOf(const std::vector<ChunkToken>& list) {
    std::vector<int> ids;
    for (const auto& token : list) ids.push_back(token.token);
    return ids;
}

// Holds a processor with no audio, since merging works on tokens alone, and the two sets derived
// from the vocabulary.
class SeamMerge : public ::testing::Test {
protected:
    std::vector<ChunkToken> merge(const std::vector<ChunkToken>& left, const std::vector<ChunkToken>& right,
                                  bool withSafe = true, bool withVariants = true) const {
        // Either set can be withheld as nullopt, which shows what the merge does without word
        // boundaries or without case matching.
        return p.mergeChunks(left, right, withSafe ? safe : std::nullopt, withVariants ? variants : std::nullopt);
    }
    ChunkProcessor p = chunkProcessorOver({});
    std::optional<std::unordered_set<int>> safe = ChunkProcessor::spliceSafeTokenIds(vocabulary);
    std::optional<std::unordered_map<int, int>> variants = ChunkProcessor::caseVariantCanonicalIds(vocabulary);
};

TEST_F(SeamMerge, TheDerivedSets) {
    // A piece is safe to cut before if it begins a word, marked by the sign or a space, or holds
    // no letters. "ting" continues a word, "a." mixes a letter with a sign, and the empty piece
    // does not count.
    EXPECT_EQ(ChunkProcessor::spliceSafeTokenIds({{1, "\u2581the"}, {7, "ting"}, {8, "."}, {20, "+"}, {21, ""},
                                                  {22, " x"}, {23, "a."}, {24, "\u00bf?"}}),
              (std::unordered_set<int>{1, 8, 20, 22, 24}));
    // Pieces that differ only in case share the lowest of their ids: 1, 6 and 24 map to 1, and 25
    // and 26 to 25. "x" has no partner and gets no entry.
    EXPECT_EQ(ChunkProcessor::caseVariantCanonicalIds(
                  {{1, "\u2581the"}, {6, "\u2581The"}, {24, "\u2581THE"}, {26, "\u2581CAT"}, {25, "\u2581Cat"}, {3, "x"}}),
              (std::unordered_map<int, int>{{1, 1}, {6, 1}, {24, 1}, {25, 25}, {26, 25}}));
    // With no such group there is no map at all, rather than an empty one.
    EXPECT_FALSE(ChunkProcessor::caseVariantCanonicalIds({{1, "a"}, {2, "b"}}));
    EXPECT_FALSE(ChunkProcessor::caseVariantCanonicalIds({}));
    EXPECT_FALSE(ChunkProcessor::spliceSafeTokenIds({}));
}

TEST_F(SeamMerge, EmptyAndNonOverlappingLists) {
    const auto some = tokens({{1, 10}, {2, 20}});
    EXPECT_EQ(merge({}, some), some);
    EXPECT_EQ(merge(some, {}), some);
    // Frame 99 ends at 8.0 s, where frame 100 begins.
    const auto left = tokens({{1, 90}, {2, 99}});
    const auto right = tokens({{2, 100}, {3, 110}});
    // The lists touch but do not overlap, so they are joined as they are, and both copies of token
    // 2 stay.
    EXPECT_EQ(chunkProcessorIdsOf(merge(left, right)), (std::vector<int>{1, 2, 2, 3}));
}

// The overlap runs from 8.00 s to 8.24 s. The left copy of token 2 starts at 8.16 s, after the
// midpoint, and the right copy at 8.00 s, before it, so neither is kept.
TEST_F(SeamMerge, OneOverlapTokenOnASideFallsBackToTheMidpoint) {
    // Token 2 matches across the seam, but the left overlap holds only it: the midpoint (8.12 s)
    // cuts it from both sides.
    EXPECT_EQ(chunkProcessorIdsOf(merge(tokens({{1, 10}, {2, 102}}), tokens({{2, 100}, {3, 200}}))), (std::vector<int>{1, 3}));
}

TEST_F(SeamMerge, MatchedWordsAppearOnceFromTheLeftChunk) {
    const auto left = tokens({{4, 80}, {1, 100}, {2, 105}, {3, 110}}, 0.9f);
    const auto right = tokens({{1, 100}, {2, 105}, {3, 110}, {4, 120}, {5, 125}}, 0.5f);
    const auto merged = merge(left, right);
    EXPECT_EQ(chunkProcessorIdsOf(merged), (std::vector<int>{4, 1, 2, 3, 4, 5}));
    // Index 3 is the last matched word and keeps the left chunk's confidence, while index 4 is the
    // first word after the match and comes from the right chunk.
    EXPECT_FLOAT_EQ(merged[3].confidence, 0.9f);
    EXPECT_FLOAT_EQ(merged[4].confidence, 0.5f);
}

TEST_F(SeamMerge, CaseVariantsMatchOnlyWithTheMap) {
    const auto left = tokens({{6, 100}, {2, 112}});
    const auto right = tokens({{1, 100}, {3, 104}, {4, 112}});
    // The and the count as one match, so the left spelling stays and the right chunk supplies the
    // rest, replacing the left chunk's token 2.
    EXPECT_EQ(chunkProcessorIdsOf(merge(left, right, true, true)), (std::vector<int>{6, 3, 4}));
    // Without the map nothing matches. The midpoint is 8.52 s, or frame 106.5, which drops token 2
    // at 112 from the left and token 3 at 104 from the right.
    EXPECT_EQ(chunkProcessorIdsOf(merge(left, right, true, false)), (std::vector<int>{6, 4}));  // the midpoint cut
}

// Half of the 2.0 s overlap is 12.5 frames, so a shift of 12 frames (0.96 s) still matches and one
// of 13 (1.04 s) does not.
TEST_F(SeamMerge, StartsMustLieLessThanHalfTheOverlapApart) {
    const auto left = tokens({{1, 100}, {2, 105}, {9, 120}});
    const auto twelve = merge(left, tokens({{1, 112}, {2, 117}, {3, 130}}));
    EXPECT_EQ(chunkProcessorIdsOf(twelve), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(twelve[1].timestamp, 105);
    const auto thirteen = merge(left, tokens({{1, 113}, {2, 118}, {3, 130}}));
    // The midpoint is 9.36 s, or frame 117, so the left chunk gives tokens 1 and 2 and the right
    // one 2 at 118 and 3 at 130. The word stays doubled because its copies lie on either side of
    // the cut.
    EXPECT_EQ(chunkProcessorIdsOf(thirteen), (std::vector<int>{1, 2, 2, 3}));  // no match: the midpoint cut
}

TEST_F(SeamMerge, AMidpointCutKeepsWordsWhole) {
    // No token matches. The midpoint (8.48 s) falls before "ting" in the left chunk and before
    // "yz" in the right one.
    const auto right = tokens({{12, 101}, {13, 107}, {4, 108}, {5, 115}});
    // The left cut moves on from "ting" at 107 to the next word start at 110, so "sitting" stays
    // whole. The right chunk skips "yz" and begins with the word at 108.
    EXPECT_EQ(chunkProcessorIdsOf(merge(tokens({{2, 90}, {11, 100}, {7, 107}, {3, 110}}), right)),
              (std::vector<int>{2, 11, 7, 4, 5}));
    // No word start after the cut in the left chunk: all of it is kept.
    EXPECT_EQ(chunkProcessorIdsOf(merge(tokens({{2, 90}, {11, 100}, {7, 107}, {14, 110}}), right)),
              (std::vector<int>{2, 11, 7, 14, 4, 5}));
    // Without splice-safe ids the cut falls where the midpoint says.
    EXPECT_EQ(chunkProcessorIdsOf(merge(tokens({{2, 90}, {11, 100}, {7, 107}, {3, 110}}), right, false)),
              (std::vector<int>{2, 11, 13, 4, 5}));
}

TEST_F(SeamMerge, AMatchEndingInsideAWordTakesTheWordFromTheRightChunk) {
    const auto left = tokens({{2, 90}, {11, 100}, {7, 102}}, 0.9f);
    const auto right = tokens({{11, 100}, {7, 102}, {16, 104}, {4, 110}}, 0.5f);
    const auto merged = merge(left, right);
    // The match covers "sit" and "ting", but the right chunk goes on with "er". Taking the pieces
    // from one chunk keeps the word and its confidences together.
    EXPECT_EQ(chunkProcessorIdsOf(merged), (std::vector<int>{2, 11, 7, 16, 4}));
    EXPECT_FLOAT_EQ(merged[1].confidence, 0.5f);  // "sit" came whole from the right chunk
    EXPECT_FLOAT_EQ(merged[0].confidence, 0.9f);
}

TEST_F(SeamMerge, TimestampsNeverGoBack) {
    std::vector<int> frames;
    for (const auto& token : ChunkProcessor::enforceMonotonicTimestamps(tokens({{1, 5}, {2, 3}, {3, 4}, {4, 7}})))
        frames.push_back(token.timestamp);
    // A frame lower than the largest so far is raised to it: 3 and 4 both become 5, and no token
    // is moved or dropped.
    EXPECT_EQ(frames, (std::vector<int>{5, 5, 5, 7}));
    EXPECT_TRUE(ChunkProcessor::enforceMonotonicTimestamps({}).empty());
}

// One token list and the ids that should remain. The name is used only in the failure message.
struct CollapseCase {
    const char* name;
    std::vector<std::pair<int, int>> tokens;
    std::vector<int> kept;
};

// The cases show the rule: two words that differ only in case and start at most 25 frames apart,
// the 2.0 s overlap, become one, and the lower-case form stays whichever came first. Equal words
// in the same case are left alone, since a speaker may repeat a word. A comma belonging to the
// dropped word goes with it, and a run of three shrinks to one.
TEST_F(SeamMerge, ASeamWordLeftTwiceInDifferentCaseIsCollapsed) {
    const CollapseCase cases[] = {
        {"the, The", {{1, 100}, {6, 110}}, {1}},
        {"The, the", {{6, 100}, {1, 110}}, {1}},
        {"end. The", {{9, 90}, {8, 92}, {6, 100}}, {9, 8, 6}},
        {"26 frames apart", {{1, 100}, {6, 126}}, {1, 6}},
        {"25 frames apart", {{1, 100}, {6, 125}}, {1}},
        {"the, the", {{1, 100}, {1, 110}}, {1, 1}},
        {"the, The,", {{1, 100}, {6, 110}, {19, 111}}, {1}},
        {"The, the, The", {{6, 100}, {1, 105}, {6, 110}}, {1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chunkProcessorIdsOf(p.collapseSeamWordDuplicates(tokens(c.tokens), vocabulary)), c.kept) << c.name;
    // With an empty vocabulary no words can be read from the ids, so the list comes back
    // unchanged.
    EXPECT_EQ(chunkProcessorIdsOf(p.collapseSeamWordDuplicates(tokens({{1, 100}, {6, 110}}), {})), (std::vector<int>{1, 6}));
}

// Overlapping chunks of tone-coded audio decoded apart and merged give each planted token once.
TEST_F(PlantedStarts, MergedChunkDecodesOfToneAudioGiveThePlantedSequenceOnce) {
    std::vector<ToneSegment> pieces;
    std::vector<int> planted;
    for (int i = 0; i < 38; ++i) {
        // Ids run from 25 to 775 and start again after 31 pieces. That repeat comes 19.84 s later,
        // far outside the 2 s overlap, so it cannot be taken for a seam duplicate.
        const int token = 25 * (1 + i % 31);
        pieces.push_back({token, 0.48});
        pieces.push_back({0, 0.16});
        planted.push_back(token);
    }
    // 24.32 s; the second chunk's start moves back to a quiet boundary, and the two chunks
    // still cover it all.
    const auto samples = toneAudio(temp.path(), pieces);
    const auto source = std::make_shared<ArrayAudioSampleSource>(samples);
    const ChunkProcessor processor(source);
    AsrManager manager(ASRConfig(), generatedSet(AsrModelVersion::v3), synchronousTasks());
    const auto layout = processor.chunkLayout(manager.melChunkContext(), manager.modelVersion());
    const auto starts = processor.silenceAlignedChunkStarts(layout.chunkSamples, layout.strideSamples, false);
    ASSERT_EQ(starts.size(), 2u);

    std::vector<ChunkToken> merged;
    const auto safe = ChunkProcessor::spliceSafeTokenIds(manager.vocabulary());
    const auto variants = ChunkProcessor::caseVariantCanonicalIds(manager.vocabulary());
    for (const Start& start : starts) {
        // The last chunk is shorter than the layout says, so its length is limited to the samples
        // that remain.
        const std::int64_t length = std::min<std::int64_t>(layout.chunkSamples, processor.totalSamples - start.start);
        // The window has a fixed 240000 samples and is zeroed for each chunk, so silence follows
        // the audio. The real length goes to the decoder separately.
        std::vector<float> window(240000, 0.0f);
        source->copySamples(window.data(), start.start, length);
        // Each chunk gets a new decoder state, so the decodes do not influence one another and
        // only the merge joins them.
        TdtDecoderState state(manager.decoderLayerCount());
        // The last argument is the chunk's start in frames. Starts are whole frames, so the
        // division is exact, and the timestamps come out in recording time, as the merge needs to
        // compare them.
        const auto result = manager.executeMLInferenceWithTimings(window, static_cast<int>(length), std::nullopt, state,
                                                                  0, true, static_cast<int>(start.start / 1280));
        std::vector<ChunkToken> chunk;
        const auto& h = result.hypothesis;
        for (std::size_t i = 0; i < h.ySequence.size(); ++i)
            chunk.push_back({h.ySequence[i], h.timestamps[i], h.tokenConfidences[i], h.tokenDurations[i]});
        // The first pass merges into an empty list and simply yields the chunk. Chunks must come
        // in order of time, because the result so far is always the left side.
        merged = processor.mergeChunks(merged, chunk, safe, variants);
    }
    // Timestamps are put in order first, since the collapse judges by the distance in frames
    // between neighbouring words.
    merged = processor.collapseSeamWordDuplicates(ChunkProcessor::enforceMonotonicTimestamps(merged),
                                                  manager.vocabulary());
    EXPECT_EQ(chunkProcessorIdsOf(merged), planted);
}

}  // namespace
