/*
 * Checks that a long recording, cut into overlapping chunks and decoded by one or more
 * recognizers, comes back as one token list with the right frames. Audio is either tones that name
 * their tokens, decoded by the generated models, or silence and constant levels, where a
 * RecordingManager can return a scripted decode and record the windows it was given. Frames are
 * 1280 samples, 80 ms at 16 kHz, and most expected numbers follow from that. Whole runs through
 * process come first, then seam-gap repair, its energy measures, single-chunk windows and the
 * dual-decode choice.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "TdtTestSupport.h"
#include "aurivox/asr/parakeet/AsrManager.h"
#include "aurivox/asr/parakeet/ChunkProcessor.h"
#include "aurivox/shared/ASRError.h"
#include "aurivox/shared/ArrayAudioSampleSource.h"
#include "aurivox/shared/download/LogCapture.h"
#include "support/TempDir.h"

using namespace aurivox;
using aurivox::testing::chunkingConfig;
using aurivox::testing::generatedSet;
using aurivox::testing::LogCapture;
using aurivox::testing::occurrences;
using aurivox::testing::RecordingManager;
using aurivox::testing::synchronousTasks;
using aurivox::testing::ToneSegment;
using aurivox::testing::toneAudio;

namespace {

constexpr AsrModelVersion chunkedTranscriptionV2 = AsrModelVersion::v2;
constexpr AsrModelVersion chunkedTranscriptionV3 = AsrModelVersion::v3;
using Clock = ChunkProcessor::Clock;

// Takes the samples by value and moves them into the source, so a caller passing a named vector
// keeps its own copy and can build several processors from it.
ChunkProcessor chunkedTranscriptionProcessorOver(std::vector<float> samples) {
    return ChunkProcessor(std::make_shared<ArrayAudioSampleSource>(std::move(samples)), 2.0, 1280, 0);
}

std::vector<int> chunkedTranscriptionIdsOf(const std::vector<ChunkToken>& tokens) {
    std::vector<int> ids;
    for (const auto& token : tokens) ids.push_back(token.token);
    return ids;
}

// Missing timings give an empty list here, so a test that needs them present must assert that
// itself. value_or returns a temporary, which the range-for keeps alive for the whole loop.
std::vector<int> chunkedTranscriptionIdsOf(const ASRResult& result) {
    std::vector<int> ids;
    for (const auto& timing : result.tokenTimings.value_or(std::vector<TokenTiming>{})) ids.push_back(timing.tokenId);
    return ids;
}

// A recording of `count` tones, each `toneFrames` long and followed by `silenceFrames` of
// silence, after 0.4 s of silence: the tokens and the frames they start at.
struct PlantedTones {
    std::vector<float> samples;
    std::vector<ChunkToken> tokens;
};

PlantedTones plantedTones(const std::filesystem::path& folder, int count, int toneFrames, int silenceFrames) {
    PlantedTones planted;
    std::vector<ToneSegment> pieces{{0, 0.4}};
    for (int i = 0; i < count; ++i) {
        // Since 7 and 31 share no factor, 31 tones in a row all get different tokens between 25
        // and 775: 25, 200, 375 and so on. Neighbours therefore never match, and a token lost or
        // doubled at a seam shows up in the id list.
        const int token = 25 * (1 + (i * 7) % 31);
        pieces.push_back({token, toneFrames * 0.08});
        pieces.push_back({0, silenceFrames * 0.08});
        // The 0.4 s lead-in is 5 frames, so tone i starts at frame 5 plus i periods; with 5 tone
        // and 20 silent frames, the second one starts at 30. The confidence of 0 is a filler, so
        // comparisons with decoded tokens look at ids and frames only.
        planted.tokens.push_back({token, 5 + i * (toneFrames + silenceFrames), 0, 1});
    }
    planted.samples = toneAudio(folder, pieces);
    return planted;
}

class Chunked : public ::testing::Test {
protected:
    mirelo::testing::TempDir temp;
};

// About three minutes of tones decode to exactly their tokens at their frames, however many
// recognizers share the chunks, and the dual decode finds the same tokens.
TEST_F(Chunked, AToneRecordingDecodesToItsPlantedTokensAcrossSeams) {
    const PlantedTones planted = plantedTones(temp.path(), 90, 5, 20);
    // 6400 samples of lead-in plus 90 periods of 25 frames, 90 * 25 * 1280 = 2880000, make
    // 2886400. At 16 kHz that is the 180.4 s expected as the duration below.
    ASSERT_EQ(planted.samples.size(), 2886400u);
    std::vector<int> plantedFrames;
    for (const auto& token : planted.tokens) plantedFrames.push_back(token.timestamp);
    std::vector<double> firstProgress;
    // One recognizer, four sharing the chunks, and two with the dual decode. Each round builds its
    // own manager and processor over the same samples, so the results can differ only through
    // these settings.
    for (const auto& [pool, dual] : {std::pair{1, false}, std::pair{4, false}, std::pair{2, true}}) {
        AsrManager manager(chunkingConfig(chunkedTranscriptionV3, pool, dual), generatedSet(chunkedTranscriptionV3), synchronousTasks());
        const ChunkProcessor processor = chunkedTranscriptionProcessorOver(planted.samples);
        std::vector<double> progress;
        LogCapture log;
        const ASRResult result =
            processor.process(manager, Clock::now(), [&](double value) { progress.push_back(value); });
        const std::string logged = log.release();
        EXPECT_EQ(chunkedTranscriptionIdsOf(result), chunkedTranscriptionIdsOf(planted.tokens)) << "pool " << pool << " dual " << dual;
        ASSERT_TRUE(result.tokenTimings);
        std::vector<int> frames;
        // The reported start time lies one frame before the token's frame: frame 5 comes out as
        // 0.32 s, and (0.32 + 0.08) / 0.08 gives 5 again. Rounding, rather than truncating,
        // absorbs the floating-point error of the division.
        for (const auto& timing : *result.tokenTimings)
            frames.push_back(static_cast<int>(std::lround((timing.startTime + 0.08) / 0.08)));
        EXPECT_EQ(frames, plantedFrames) << "pool " << pool << " dual " << dual;
        EXPECT_DOUBLE_EQ(result.duration, 180.4);
        // One value per chunk but the last, in schedule order, the same whatever the pool.
        ASSERT_FALSE(progress.empty());
        for (const double value : progress) {
            EXPECT_GT(value, 0.0);
            EXPECT_LE(value, 1.0);
        }
        // The first plain run sets the reference and the other plain pool size must match it value
        // for value. The dual decode is left out of this comparison and only has to stay within
        // the range checked above.
        if (!dual) {
            if (firstProgress.empty()) firstProgress = progress;
            EXPECT_EQ(progress, firstProgress);
        }
        // The worker pool is announced once when there is more than one recognizer, and not at all
        // for a single one.
        EXPECT_EQ(occurrences(logged, "ChunkProcessor using worker pool of size " + std::to_string(pool)),
                  pool > 1 ? 1 : 0)
            << logged;
        EXPECT_EQ(occurrences(logged, "[dual-decode probe]"), dual ? 1 : 0) << logged;
    }
}

TEST_F(Chunked, ProgressComesForEveryChunkButTheLast) {
    // Silence is enough here, because progress depends on the chunk schedule and not on the
    // tokens. It also shows the empty result: no text, the confidence at 0.1, and a timing list
    // that is present but empty.
    std::vector<float> samples(700000, 0.0f);
    AsrManager manager(chunkingConfig(chunkedTranscriptionV2, 2), generatedSet(chunkedTranscriptionV2), synchronousTasks());
    std::vector<double> progress;
    const ASRResult result =
        chunkedTranscriptionProcessorOver(samples).process(manager, Clock::now(), [&](double value) { progress.push_back(value); });
    // Regular chunks of 238080 samples every 206080: four chunks, the last reaching the end.
    EXPECT_EQ(progress, (std::vector<double>{238080.0 / 700000, 444160.0 / 700000, 650240.0 / 700000}));
    EXPECT_EQ(result.text, "");
    EXPECT_FLOAT_EQ(result.confidence, 0.1f);
    ASSERT_TRUE(result.tokenTimings);
    EXPECT_TRUE(result.tokenTimings->empty());
}

// Fails every large read from `failAt` on; small energy reads pass.
struct FailingSource final : AudioSampleSource {
    FailingSource(std::vector<float> samples, std::int64_t failAt) : inner(std::move(samples)), failAt(failAt) {}
    std::int64_t sampleCount() const override { return inner.sampleCount(); }
    void copySamples(float* destination, std::int64_t offset, std::int64_t count) const override {
        // Both conditions must hold. With failAt at 400000, a read of 240000 samples at offset 0
        // passes, while one of the same size at 412160 throws.
        if (count >= 100000 && offset >= failAt) throw std::runtime_error("the recording could not be read");
        inner.copySamples(destination, offset, count);
    }
    ArrayAudioSampleSource inner;
    std::int64_t failAt;
};

TEST_F(Chunked, AFailedReadCancelsTheRunningChunksAndComesOut) {
    RecordingManager manager(chunkingConfig(chunkedTranscriptionV2, 2), generatedSet(chunkedTranscriptionV2), synchronousTasks());
    manager.blockUntilStopped = true;  // chunk 0 runs on the manager until it is cancelled
    // The first chunk reads from the start of the recording, below 400000, so it is already
    // blocked on the manager when a later read throws. The pool of two matters: with chunk 0
    // holding one recognizer, the failure has to end it through the stop, or process could not
    // return promptly.
    const ChunkProcessor processor(std::make_shared<FailingSource>(std::vector<float>(700000, 0.0f), 400000));
    try {
        processor.process(manager, Clock::now());
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "the recording could not be read");
    }
    // The blocked chunk ended because its stop came, not because its own deadline ran out.
    EXPECT_TRUE(manager.sawStop.load());
}

TEST_F(Chunked, MisalignedDecoderListsFailTheTranscription) {
    RecordingManager manager(chunkingConfig(chunkedTranscriptionV2, 1), generatedSet(chunkedTranscriptionV2), synchronousTasks());
    manager.scripted = AsrManager::InferenceResult{};
    manager.scripted->hypothesis.ySequence = {25, 50};
    manager.scripted->hypothesis.timestamps = {1, 2};
    // Two tokens and two timestamps but one confidence. The sequence length has to be above zero
    // as well, because a decode of length 0 yields no tokens at all, as the single-chunk test
    // further down shows.
    manager.scripted->hypothesis.tokenConfidences = {0.9f};
    manager.scripted->encoderSequenceLength = 188;
    try {
        chunkedTranscriptionProcessorOver(std::vector<float>(500000, 0.0f)).process(manager, Clock::now());
        FAIL() << "no error";
    } catch (const ASRError& error) {
        EXPECT_EQ(error.message(), "Token, timestamp, and confidence arrays are misaligned");
    }
}

TEST_F(Chunked, AStopRequestEndsTheTranscription) {
    AsrManager manager(chunkingConfig(chunkedTranscriptionV2, 2), generatedSet(chunkedTranscriptionV2), synchronousTasks());
    std::stop_source stop;
    // The stop is requested before process starts, so the outcome does not depend on how quickly
    // the chunks are decoded.
    stop.request_stop();
    EXPECT_THROW(chunkedTranscriptionProcessorOver(std::vector<float>(500000, 0.0f)).process(manager, Clock::now(), {}, std::nullopt,
                                                                         stop.get_token()),
                 platform::foundation::CancellationError);
}

// --- Seam-gap repair ---

TEST_F(Chunked, SeamGapRepairPutsBackTheTokensOfTwoLostTones) {
    // Tones start every 25 frames from frame 5, each lasting 6 frames. Token 4 is at frame 105
    // (8.4 s) and token 9 at frame 230 (18.4 s); these are the two left out below.
    const PlantedTones planted = plantedTones(temp.path(), 15, 6, 19);
    std::vector<ChunkToken> merged;
    for (std::size_t i = 0; i < planted.tokens.size(); ++i)
        if (i != 4 && i != 9) merged.push_back(planted.tokens[i]);
    AsrManager manager(chunkingConfig(chunkedTranscriptionV2, 1), generatedSet(chunkedTranscriptionV2), synchronousTasks());
    const ChunkProcessor processor = chunkedTranscriptionProcessorOver(planted.samples);
    const auto vocabulary = manager.vocabulary();
    LogCapture log;
    // A gap runs from the end of one token to the start of the next. Without token 4 it goes from
    // frame 81 (80 plus a duration of 1) to 130, which is 6.48 s to 10.40 s in the log. It holds 5
    // remaining loud frames of the left tone and 6 of the lost one, 0.88 s, enough to be decoded
    // again.
    const auto repaired = processor.repairSeamGaps(merged, manager, 2, 240000, 1.5, processor.adaptiveSpeechRmsThreshold(),
                                                   ChunkProcessor::spliceSafeTokenIds(vocabulary), vocabulary,
                                                   std::nullopt);
    const std::string logged = log.release();
    // Ids and frames are compared separately, since a recovered token carries the decoder's
    // confidence and a duration of 0 and would not equal the planted one.
    EXPECT_EQ(chunkedTranscriptionIdsOf(repaired), chunkedTranscriptionIdsOf(planted.tokens));
    for (std::size_t i = 0; i < repaired.size() && i < planted.tokens.size(); ++i)
        EXPECT_EQ(repaired[i].timestamp, planted.tokens[i].timestamp) << i;
    EXPECT_EQ(occurrences(logged, "Seam-gap repair: recovered 1 tokens in 6.48s\u201310.40s gap"), 1) << logged;
    EXPECT_EQ(occurrences(logged, "Seam-gap repair: recovered 1 tokens in 16.48s\u201320.40s gap"), 1) << logged;
    // The intact list has no gap with enough speech: it comes back as it was.
    EXPECT_EQ(processor.repairSeamGaps(planted.tokens, manager, 2, 240000, 1.5, processor.adaptiveSpeechRmsThreshold(),
                                       ChunkProcessor::spliceSafeTokenIds(vocabulary), vocabulary, std::nullopt),
              planted.tokens);
}

// Frames of a constant level (one per value) as samples.
std::vector<float> levels(const std::vector<float>& frames) {
    std::vector<float> samples;
    for (const float level : frames) samples.insert(samples.end(), 1280, level);
    return samples;
}

TEST(SeamGapEnergy, TheThresholdFollowsTheLoudestQuarter) {
    // The expected values fit 0.3 times the 75th-percentile frame level, held between 0.0005 and
    // 0.008. Level 0.01 gives 0.003, level 0.001 would give 0.0003 and is raised to 0.0005, and
    // level 0.5 would give 0.15 and is cut to 0.008. Pure silence gets the upper bound, not the
    // lower one.
    EXPECT_FLOAT_EQ(chunkedTranscriptionProcessorOver(std::vector<float>(12800, 0.0f)).adaptiveSpeechRmsThreshold(), 0.008f);
    EXPECT_NEAR(chunkedTranscriptionProcessorOver(levels({0.0f, 0.01f, 0.01f, 0.01f, 0.01f})).adaptiveSpeechRmsThreshold(), 0.003f, 1e-7);
    EXPECT_FLOAT_EQ(chunkedTranscriptionProcessorOver(levels({0.001f, 0.001f, 0.0f})).adaptiveSpeechRmsThreshold(), 0.0005f);
    EXPECT_FLOAT_EQ(chunkedTranscriptionProcessorOver(levels({0.5f, 0.5f})).adaptiveSpeechRmsThreshold(), 0.008f);
    // The 75th percentile of eight kept frames is the seventh smallest.
    EXPECT_NEAR(chunkedTranscriptionProcessorOver(levels({0.001f, 0.001f, 0.001f, 0.001f, 0.001f, 0.001f, 0.02f, 0.9f}))
                    .adaptiveSpeechRmsThreshold(),
                0.006f, 1e-7);
}

TEST(SeamGapEnergy, SpeechLikeSecondsCountWholeLoudFrames) {
    // Nine frames make 11520 samples. Six loud frames are 0.48 s and seven are 0.56 s, the two
    // sides of the 0.5 s that decides whether a gap is decoded again.
    const auto six = chunkedTranscriptionProcessorOver(levels({0, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0, 0}));
    EXPECT_DOUBLE_EQ(six.speechLikeSeconds(0, 11520, 0.008f), 6 * 0.08);
    const auto seven = chunkedTranscriptionProcessorOver(levels({0, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0}));
    EXPECT_DOUBLE_EQ(seven.speechLikeSeconds(0, 11520, 0.008f), 7 * 0.08);
    EXPECT_DOUBLE_EQ(seven.speechLikeSeconds(1280, 1280 + 1279, 0.008f), 0.0);  // a partial frame is ignored
    EXPECT_DOUBLE_EQ(seven.speechLikeSeconds(0, 11520, 0.2f), 0.0);
}

struct GapCase {
    const char* name;
    std::vector<ChunkToken> tokens;
    std::vector<float> frameLevels;  // the recording, 80 ms per value
    // Decodes expected on the manager, two for each gap that qualifies, because an empty first
    // window leads to a second try.
    std::size_t runs;
};

class SeamGapExamination : public ::testing::TestWithParam<GapCase> {};

// Which gaps are decoded again: long enough, and holding at least 0.5 s of speech. A scripted
// decode that finds nothing tries both windows of a gap.
TEST_P(SeamGapExamination, DecodesOnlyLongSpeechGaps) {
    const GapCase& c = GetParam();
    RecordingManager manager(chunkingConfig(chunkedTranscriptionV2, 1), generatedSet(chunkedTranscriptionV2), synchronousTasks());
    // The empty script means no token can be inserted, so the list must come back unchanged and
    // the number of recorded runs alone tells which gaps were examined.
    manager.scripted = AsrManager::InferenceResult{};
    const ChunkProcessor processor = chunkedTranscriptionProcessorOver(levels(c.frameLevels));
    const auto result =
        processor.repairSeamGaps(c.tokens, manager, 2, 240000, 1.5, 0.008f, std::nullopt, {}, std::nullopt);
    EXPECT_EQ(result, c.tokens);
    EXPECT_EQ(manager.recordedRuns().size(), c.runs);
}

std::vector<float> loud(int frames) { return std::vector<float>(static_cast<std::size_t>(frames), 0.5f); }

// Sixty frames, silent except for loudFrames of them from frame 12. In the cases using it the gap
// covers frames 11 to 39, so all the loud frames fall inside it.
std::vector<float> sixThenSeven(int loudFrames) {
    std::vector<float> frames(60, 0.0f);
    for (int f = 12; f < 12 + loudFrames; ++f) frames[static_cast<std::size_t>(f)] = 0.5f;
    return frames;
}

std::vector<ChunkToken> everyTwenty(int count) {
    std::vector<ChunkToken> tokens;
    for (int i = 0; i < count; ++i) tokens.push_back({25, i * 20, 0.9f, 1});
    return tokens;
}

// With tokens at frames 10 and 40 the gap is 40 - 11 = 29 frames, or 2.32 s, and qualifies. With
// the second token at 28 it is 17 frames, 1.36 s, and is passed over although all of it is loud.
INSTANTIATE_TEST_SUITE_P(
    Cases, SeamGapExamination,
    ::testing::Values(GapCase{"TwentyNineFrames", {{25, 10, 0.9f, 1}, {50, 40, 0.9f, 1}}, loud(60), 2},
                      GapCase{"SeventeenFrames", {{25, 10, 0.9f, 1}, {50, 28, 0.9f, 1}}, loud(60), 0},
                      GapCase{"ZeroDurationCountsAsOne", {{25, 10, 0.9f, 0}, {50, 28, 0.9f, 1}}, loud(60), 0},
                      GapCase{"SixLoudFramesAreNoSpeech", {{25, 10, 0.9f, 1}, {50, 40, 0.9f, 1}}, sixThenSeven(6), 0},
                      GapCase{"SevenLoudFramesAreSpeech", {{25, 10, 0.9f, 1}, {50, 40, 0.9f, 1}}, sixThenSeven(7), 2},
                      GapCase{"AtMostThirtyTwoGaps", everyTwenty(41), loud(41 * 20 + 30), 64},
                      GapCase{"OneToken", {{25, 10, 0.9f, 1}}, loud(60), 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct TrimCase {
    const char* name;
    std::vector<ChunkToken> decoded;
    std::vector<ChunkToken> inserted;
};

class SeamGapTrim : public ::testing::TestWithParam<TrimCase> {};

// Decoded tokens count only strictly inside the gap, and a repeat of a neighbour's word
// (in any letter case) within 6 frames of it is trimmed.
TEST_P(SeamGapTrim, KeepsWhatIsNewInsideTheGap) {
    // The scripted timestamps are taken as frames of the recording, so a token scripted at frame
    // 20 is inserted at 20. The gap lies between "Cat" at frame 10 and "dog" at frame 40, and the
    // audio is loud throughout so that energy never decides.
    const TrimCase& c = GetParam();
    const std::unordered_map<int, std::string> vocabulary{
        {100, "\u2581Cat"}, {101, "\u2581cat"}, {200, "\u2581dog"}, {201, "\u2581Dog"}, {300, "\u2581x"}, {301, ","}};
    RecordingManager manager(chunkingConfig(chunkedTranscriptionV2, 1), generatedSet(chunkedTranscriptionV2), synchronousTasks());
    manager.scripted = AsrManager::InferenceResult{};
    for (const auto& token : c.decoded) {
        manager.scripted->hypothesis.ySequence.push_back(token.token);
        manager.scripted->hypothesis.timestamps.push_back(token.timestamp);
        manager.scripted->hypothesis.tokenConfidences.push_back(token.confidence);
    }
    manager.scripted->encoderSequenceLength = 188;
    const std::vector<ChunkToken> gap{{100, 10, 0.9f, 1}, {200, 40, 0.9f, 1}};
    const auto result = chunkedTranscriptionProcessorOver(levels(loud(60))).repairSeamGaps(gap, manager, 2, 240000, 1.5, 0.008f,
                                                              ChunkProcessor::spliceSafeTokenIds(vocabulary),
                                                              vocabulary, std::nullopt);
    std::vector<ChunkToken> expected = gap;
    // Whatever is kept goes between the two neighbours, which stay untouched. For an empty list
    // nothing is inserted and the expected result is the gap itself.
    expected.insert(expected.begin() + 1, c.inserted.begin(), c.inserted.end());
    EXPECT_EQ(result, expected);
}

// "cat" at frame 16 is 6 frames after "Cat" at 10 and goes; at 17 it stays. "Dog" at 35 is 5
// frames before "dog" at 40 and goes too. Frames 11 and 39, the first and last of the gap, are
// both refused. A comma ahead of the first kept word is dropped, so an insertion does not open
// with punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, SeamGapTrim,
    ::testing::Values(TrimCase{"RepeatWithinSixFramesDropped", {{101, 16, 0.8f}, {300, 20, 0.8f}}, {{300, 20, 0.8f, 0}}},
                      TrimCase{"RepeatSevenFramesOnKept",
                               {{101, 17, 0.8f}, {300, 20, 0.8f}},
                               {{101, 17, 0.8f, 0}, {300, 20, 0.8f, 0}}},
                      TrimCase{"RightNeighbourRepeatDropped", {{300, 20, 0.8f}, {201, 35, 0.8f}}, {{300, 20, 0.8f, 0}}},
                      TrimCase{"GapEdgesExcluded", {{300, 11, 0.8f}, {300, 39, 0.8f}}, {}},
                      TrimCase{"LeadingPunctuationDropped", {{301, 18, 0.8f}, {300, 20, 0.8f}}, {{300, 20, 0.8f, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- One chunk decoded alone ---

struct SingleChunkCase {
    const char* name;
    std::int64_t chunkStart;
    std::int64_t speechEnd;
    bool runs;
    int originalLength;
    bool isLast;
    int globalFrameOffset;
    // First frame whose tokens may be emitted, or empty when the window starts with the chunk
    // itself and nothing has to be held back.
    std::optional<int> emitFrame;
};

class SingleChunk : public ::testing::TestWithParam<SingleChunkCase> {};

TEST_P(SingleChunk, WindowArithmetic) {
    const SingleChunkCase& c = GetParam();
    RecordingManager manager(chunkingConfig(chunkedTranscriptionV3, 1), generatedSet(chunkedTranscriptionV3), synchronousTasks());
    manager.scripted = AsrManager::InferenceResult{};
    const ChunkProcessor processor = chunkedTranscriptionProcessorOver(std::vector<float>(1100000, 0.0f));
    EXPECT_TRUE(processor.decodeOneChunk(c.chunkStart, 239360, 0, c.speechEnd, manager, 2, 240000, std::nullopt).empty());
    const auto runs = manager.recordedRuns();
    ASSERT_EQ(runs.size(), c.runs ? 1u : 0u);
    if (!c.runs) return;
    // The model input has a fixed size: the window is padded to 240000 samples, while
    // originalLength tells how many of them are audio. 238560 samples are 186.4 frames and round
    // up to 187, the same count as for the full 239360.
    EXPECT_EQ(runs[0].sampleCount, 240000u);
    EXPECT_EQ(runs[0].originalLength, c.originalLength);
    EXPECT_EQ(runs[0].actualAudioFrames, 187);
    EXPECT_EQ(runs[0].contextFrameAdjustment, 0);
    EXPECT_EQ(runs[0].isLastChunk, c.isLast);
    EXPECT_EQ(runs[0].globalFrameOffset, c.globalFrameOffset);
    EXPECT_EQ(runs[0].emitTokensAfterGlobalFrame, c.emitFrame);
    // The decoder is told to start at index 0 whenever the window reaches back before its chunk,
    // so that it hears the borrowed audio while its tokens are held back.
    EXPECT_EQ(runs[0].initialTimeIndexOverride, c.emitFrame ? std::optional<int>(0) : std::nullopt);
}

// The chunk starts at frame 1000960 / 1280 = 782. Its speech ends at 1100000, and 239360 samples
// back from there is frame 672.4, rounded up to 673; from 673 * 1280 = 861440 to the end are
// 238560 samples. With the speech end at 1050000 the start is frame 634 and the full 239360
// samples are read, 880 past the speech end, as the recording goes on. A start at or beyond the
// speech end decodes nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, SingleChunk,
    ::testing::Values(SingleChunkCase{"LastChunkExtendedBack", 1000960, 1100000, true, 238560, true, 673, 782},
                      SingleChunkCase{"SpeechEndShortensTheChunk", 1000960, 1050000, true, 239360, false, 634, 782},
                      SingleChunkCase{"FirstChunk", 0, 1100000, true, 239360, false, 0, std::nullopt},
                      SingleChunkCase{"StartAtTheEnd", 1100000, 1100000, false, 0, false, 0, std::nullopt},
                      SingleChunkCase{"StartAfterTheSpeechEnd", 1060000, 1050000, false, 0, false, 0, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SingleChunk, DecodedListsBecomeChunkTokens) {
    RecordingManager manager(chunkingConfig(chunkedTranscriptionV3, 1), generatedSet(chunkedTranscriptionV3), synchronousTasks());
    const ChunkProcessor processor = chunkedTranscriptionProcessorOver(std::vector<float>(300000, 0.0f));
    manager.scripted = AsrManager::InferenceResult{};
    // A reference into the script, so the changes further down reach the manager's next decode
    // without setting it up again.
    auto& hypothesis = manager.scripted->hypothesis;
    hypothesis.ySequence = {25, 50};
    hypothesis.timestamps = {3, 9};
    hypothesis.tokenConfidences = {0.5f, 0.75f};
    // Only one duration for two tokens, yet this is no misalignment: durations are not carried
    // over, and both resulting tokens have 0.
    hypothesis.tokenDurations = {2};
    manager.scripted->encoderSequenceLength = 188;
    EXPECT_EQ(processor.decodeOneChunk(0, 239360, 0, 300000, manager, 2, 240000, std::nullopt),
              (std::vector<ChunkToken>{{25, 3, 0.5f, 0}, {50, 9, 0.75f, 0}}));
    manager.scripted->encoderSequenceLength = 0;
    EXPECT_TRUE(processor.decodeOneChunk(0, 239360, 0, 300000, manager, 2, 240000, std::nullopt).empty());
    manager.scripted->encoderSequenceLength = 188;
    hypothesis.tokenConfidences = {0.5f};
    try {
        processor.decodeOneChunk(0, 239360, 0, 300000, manager, 2, 240000, std::nullopt);
        FAIL() << "no error";
    } catch (const ASRError& error) {
        EXPECT_EQ(error.message(), "Token, timestamp, and confidence arrays are misaligned");
    }
}

// --- Dual-decode arbitration ---

struct ArbitrationCase {
    const char* name;
    ChunkProcessor::ProbeStatistics statistics;
    ChunkProcessor::ProbeLayout chosen;
};

class Arbitration : public ::testing::TestWithParam<ArbitrationCase> {};

TEST_P(Arbitration, TheFirstRuleThatHoldsChooses) {
    EXPECT_EQ(ChunkProcessor::chooseLayout(GetParam().statistics), GetParam().chosen);
}

using Layout = ChunkProcessor::ProbeLayout;

// Fills in the ratios from the counts, all relative to A, so nA must not be zero. probe(20, 12,
// 23, ..., 15) gives B/A 0.6, C/A 1.15 and an agreement of 0.75.
ChunkProcessor::ProbeStatistics probe(int nA, int nB, int nC, float confA, float confB, float confC, int agreed) {
    return {nA,
            nB,
            nC,
            confA,
            confB,
            confC,
            static_cast<float>(nB) / static_cast<float>(nA),
            static_cast<float>(nC) / static_cast<float>(nA),
            static_cast<float>(agreed) / static_cast<float>(nA)};
}

INSTANTIATE_TEST_SUITE_P(
    Rules, Arbitration,
    ::testing::Values(ArbitrationCase{"CAtItsThresholds", probe(20, 20, 23, 0.8f, 0.8f, 0.8f, 15), Layout::c},
                      ArbitrationCase{"CTooConfident", probe(20, 20, 23, 0.8f, 0.8f, 0.85f, 15), Layout::a},
                      ArbitrationCase{"CAgreesTooLittle", probe(20, 20, 23, 0.8f, 0.8f, 0.8f, 14), Layout::a},
                      ArbitrationCase{"BAtSixTenthsMoreConfident", probe(20, 12, 20, 0.8f, 0.802f, 0.8f, 20), Layout::b},
                      ArbitrationCase{"BNotConfidentEnough", probe(20, 12, 20, 0.8f, 0.8005f, 0.8f, 20), Layout::a},
                      ArbitrationCase{"BTooFew", probe(20, 11, 20, 0.8f, 0.9f, 0.8f, 20), Layout::a},
                      ArbitrationCase{"BTooClose", probe(20, 19, 20, 0.8f, 0.99f, 0.8f, 20), Layout::a}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Arbitration, ProbeLineWritesShortestFloats) {
    constexpr float minusInfinity = -std::numeric_limits<float>::infinity();
    // Floats are written with the fewest digits that identify them, so 0.84f reads 0.84 and not
    // its longer decimal expansion, and whole numbers keep a ".0". Minus infinity is the
    // confidence of a layout with no tokens.
    EXPECT_EQ(ChunkProcessor::probeLine({0, 0, 0, minusInfinity, minusInfinity, minusInfinity, 1, 1, 1}, Layout::a),
              "[dual-decode probe] A=(n=0, conf=-inf) B=(n=0, conf=-inf) C=(n=0, conf=-inf) B/A=1.0 C/A=1.0 "
              "C-agree=1.0 -> A");
    EXPECT_EQ(ChunkProcessor::probeLine(probe(20, 12, 23, 0.8f, 0.84f, 0.8f, 15), Layout::c),
              "[dual-decode probe] A=(n=20, conf=0.8) B=(n=12, conf=0.84) C=(n=23, conf=0.8) B/A=0.6 C/A=1.15 "
              "C-agree=0.75 -> C");
}

// One chunk of audio: decoded once, the probe line with nothing probed, progress 1 only.
TEST_F(Chunked, ASingleChunkArbitrationDecodesOnce) {
    RecordingManager manager(chunkingConfig(chunkedTranscriptionV3, 2, true), generatedSet(chunkedTranscriptionV3), synchronousTasks());
    std::vector<float> samples = toneAudio(temp.path(), {{0, 0.4}, {100, 0.8}, {250, 0.8}});
    // The tones take 2 s, and the silence brings the recording to 12.5 s. That still fits one
    // window of 240000 samples, so there is no seam to probe.
    samples.resize(200000, 0.0f);
    std::vector<double> progress;
    LogCapture log;
    const ASRResult result = chunkedTranscriptionProcessorOver(samples).process(manager, Clock::now(), [&](double v) { progress.push_back(v); });
    const std::string logged = log.release();
    EXPECT_EQ(chunkedTranscriptionIdsOf(result), (std::vector<int>{100, 250}));
    EXPECT_EQ(manager.recordedRuns().size(), 1u);
    EXPECT_EQ(progress, std::vector<double>{1.0});
    EXPECT_EQ(occurrences(logged, "[dual-decode probe] A=(n=0, conf=-inf) B=(n=0, conf=-inf) C=(n=0, conf=-inf) "
                                  "B/A=1.0 C/A=1.0 C-agree=1.0 -> A"),
              1)
        << logged;
}

TEST_F(Chunked, AFailedDecodeFailsTheArbitrationWithoutAProbeLine) {
    RecordingManager manager(chunkingConfig(chunkedTranscriptionV3, 1, true), generatedSet(chunkedTranscriptionV3), synchronousTasks());
    manager.scripted = AsrManager::InferenceResult{};
    manager.scripted->hypothesis.ySequence = {25};
    // One token with two timestamps makes the very first decode fail. The error has to leave
    // process before the layouts are compared, so no probe line may have been logged.
    manager.scripted->hypothesis.timestamps = {1, 2};
    manager.scripted->hypothesis.tokenConfidences = {0.9f};
    manager.scripted->encoderSequenceLength = 188;
    LogCapture log;
    EXPECT_THROW(chunkedTranscriptionProcessorOver(std::vector<float>(600000, 0.0f)).process(manager, Clock::now()), ASRError);
    const std::string logged = log.release();
    EXPECT_EQ(occurrences(logged, "[dual-decode probe]"), 0);
}

}  // namespace
