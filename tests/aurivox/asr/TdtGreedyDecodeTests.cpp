#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <stop_token>
#include <unordered_set>

#include "TdtTestSupport.h"
#include "aurivox/asr/parakeet/TdtDecoderV3.h"
#include "aurivox/shared/ASRError.h"
#include "aurivox/shared/MLMultiArrayExtensions.h"
#include "platform/foundation/CancellationError.h"
#include "support/ThrownBy.h"

using namespace aurivox;
using aurivox::testing::blankFrames;
using aurivox::testing::configWith;
using aurivox::testing::loadTdtModel;
using aurivox::testing::ScriptedFrame;
using aurivox::testing::scriptedEncoderOutput;
using mirelo::testing::thrownBy;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;

namespace {

constexpr int tdtGreedyDecodeBlank = 8192;

ScriptedFrame token(int id, int bin = 1, float probability = 0.9f) { return {id, probability, bin}; }

// The arguments of one decode call besides the frames.
struct Call {
    int adjustment = 0;
    bool last = false;
    int offset = 0;
    std::optional<Language> language = {};
    const TdtDecoderV3::Vocabulary* vocabulary = nullptr;
    const std::unordered_set<int>* punctuation = nullptr;
    std::optional<int> emitAfter = {};
    std::optional<int> startOverride = {};
    int sequenceLength = -1;  // -1: the frame count
    int actualFrames = -1;    // -1: the frame count
    std::stop_token stop = {};
};

// The scripted prediction network adds 1 to every hidden value per run and writes the label
// it was fed into every cell value, so the state tells how often it ran and on what.
class GreedyDecode : public ::testing::Test {
protected:
    TdtHypothesis decode(const std::vector<ScriptedFrame>& frames, const Call& call = {}) {
        TdtDecoderV3 decoder(config);
        const int count = static_cast<int>(frames.size());
        return decoder.decodeWithTimings(scriptedEncoderOutput(frames), call.sequenceLength < 0 ? count : call.sequenceLength,
                                         call.actualFrames < 0 ? count : call.actualFrames, *decoderModel, *joint, state,
                                         call.adjustment, call.last, call.offset, call.language, call.vocabulary,
                                         call.punctuation, call.emitAfter, call.startOverride, call.stop);
    }

    double networkRuns() const { return state.hiddenState->value(0); }
    double lastLabelFed() const { return state.cellState->value(0); }

    ASRConfig config = ASRConfig::defaultConfig();
    std::shared_ptr<platform::coreml::MLModel> decoderModel = loadTdtModel("decoder.mlmodelc");
    std::shared_ptr<platform::coreml::MLModel> joint = loadTdtModel("scripted_joint.mlmodelc");
    TdtDecoderState state{2};
};

TEST_F(GreedyDecode, AFreshStatePrimesWithTheBlankAndBlankRunsLeaveTheNetworkAlone) {
    std::vector<ScriptedFrame> frames = blankFrames(30);
    frames[4].bin = 0;  // a blank of 0 frames still moves on one
    frames[7].bin = 4;
    aurivox::resetData(*state.hiddenState, 5);  // priming zeroes the arrays first
    const auto hidden = state.hiddenState;

    const TdtHypothesis result = decode(frames);
    EXPECT_TRUE(result.ySequence.empty());
    EXPECT_EQ(networkRuns(), 1);  // priming only
    EXPECT_EQ(lastLabelFed(), tdtGreedyDecodeBlank);
    EXPECT_EQ(state.hiddenState, hidden);  // written in place
    EXPECT_FALSE(state.lastToken);
    EXPECT_FALSE(state.predictorOutput);
    // 0 ... 7 one by one, 7 + 4 = 11, then one by one to 30.
    EXPECT_EQ(state.timeJump, 0);
    ASSERT_TRUE(result.decState);
    EXPECT_FALSE(result.decState->lastToken);
    EXPECT_FALSE(result.decState->predictorOutput);
}

TEST_F(GreedyDecode, TokensCarryTheirGlobalFramesDurationsAndConfidences) {
    std::vector<ScriptedFrame> frames = blankFrames(20);
    frames[2] = token(11, 2, 0.75f);
    frames[4] = token(12, 3, 1.5f);    // capped at 1
    frames[7] = token(13, 1, -0.5f);   // raised to 0
    const TdtHypothesis result = decode(frames, {.offset = 100});
    EXPECT_EQ(result.ySequence, (std::vector<int>{11, 12, 13}));
    EXPECT_EQ(result.timestamps, (std::vector<int>{102, 104, 107}));
    EXPECT_EQ(result.tokenDurations, (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(result.tokenConfidences, (std::vector<float>{0.75f, 1.0f, 0.0f}));
    EXPECT_FLOAT_EQ(result.score, 1.75f);
    EXPECT_EQ(result.lastToken, 13);
    EXPECT_EQ(state.lastToken, 13);
    EXPECT_EQ(networkRuns(), 4);  // priming and one run per token
    EXPECT_EQ(lastLabelFed(), 13);
    EXPECT_EQ(state.timeJump, 0);
    EXPECT_FALSE(state.predictorOutput);  // the projection cached during the call is not kept
}

TEST_F(GreedyDecode, ASequenceLengthBelowTwoChangesNothing) {
    state.timeJump = 5;
    state.lastToken = 3;
    const TdtHypothesis result = decode({token(1), token(2)}, {.sequenceLength = 1});
    EXPECT_TRUE(result.ySequence.empty());
    EXPECT_EQ(result.score, 0);
    EXPECT_FALSE(result.lastToken);
    EXPECT_EQ(state.timeJump, 5);
    EXPECT_EQ(state.lastToken, 3);
    EXPECT_EQ(networkRuns(), 0);
}

struct StartCase {
    std::optional<int> timeJump;
    int adjustment;
    std::optional<int> startOverride;
    int expectedStart;
};

class DecodeStart : public GreedyDecode, public ::testing::WithParamInterface<StartCase> {};

TEST_P(DecodeStart, TheFirstFrameFollowsTheCarriedPosition) {
    std::vector<ScriptedFrame> frames;
    for (int t = 0; t < 60; ++t) frames.push_back(token(100 + t));
    state.timeJump = GetParam().timeJump;
    const TdtHypothesis result = decode(frames, {.adjustment = GetParam().adjustment,
                                                 .startOverride = GetParam().startOverride});
    ASSERT_FALSE(result.ySequence.empty());
    EXPECT_EQ(result.timestamps.front(), GetParam().expectedStart);
    EXPECT_EQ(result.ySequence.front(), 100 + GetParam().expectedStart);
}

INSTANTIATE_TEST_SUITE_P(Cases, DecodeStart,
                         ::testing::Values(StartCase{0, 0, std::nullopt, 25}, StartCase{3, -10, std::nullopt, 0},
                                           StartCase{3, 4, std::nullopt, 7}, StartCase{std::nullopt, 7, std::nullopt, 7},
                                           StartCase{3, -10, 40, 40}, StartCase{std::nullopt, 7, 40, 40}));

TEST_F(GreedyDecode, AWindowEndingByFrame25LeavesAZeroJumpStateAlone) {
    state.timeJump = 0;
    state.lastToken = 9;
    const TdtHypothesis result = decode(std::vector<ScriptedFrame>(25, token(4)));
    EXPECT_TRUE(result.ySequence.empty());
    EXPECT_EQ(state.timeJump, 0);
    EXPECT_EQ(state.lastToken, 9);
    EXPECT_EQ(networkRuns(), 0);
}

TEST_F(GreedyDecode, ANegativeStartWithoutAJumpIsAFrameError) {
    const auto error = thrownBy<ASRError>([&] { decode(blankFrames(10), {.adjustment = -3}); });
    EXPECT_EQ(error.message(), "Encoder frame index out of range: -3");
}

TEST_F(GreedyDecode, ASecondZeroFrameTokenOnOneFrameMovesOn) {
    std::vector<ScriptedFrame> frames = blankFrames(10);
    frames[3] = token(5, 0);
    const TdtHypothesis result = decode(frames);
    EXPECT_EQ(result.ySequence, (std::vector<int>{5, 5}));
    EXPECT_EQ(result.timestamps, (std::vector<int>{3, 3}));
    EXPECT_EQ(result.tokenDurations, (std::vector<int>{0, 1}));
}

TEST_F(GreedyDecode, TheSymbolLimitOfAFrameForcesOneMoreFrame) {
    std::vector<ScriptedFrame> frames = blankFrames(10);
    frames[2] = token(5, 0);
    frames[3] = token(6);
    frames[4] = token(7);
    // Ten symbols a frame: the second 5 moves on by the same-frame rule, and 6 is taken.
    EXPECT_EQ(decode(frames).ySequence, (std::vector<int>{5, 5, 6, 7}));

    config = configWith([](TdtConfig& tdt) { tdt.maxSymbolsPerStep = 2; });
    state = TdtDecoderState(2);
    const TdtHypothesis result = decode(frames);
    // The second symbol on frame 2 reaches the limit: 2 + 1 + 1 skips frame 3.
    EXPECT_EQ(result.ySequence, (std::vector<int>{5, 5, 7}));
    EXPECT_EQ(result.timestamps, (std::vector<int>{2, 2, 4}));
    EXPECT_EQ(result.tokenDurations, (std::vector<int>{0, 1, 1}));
}

TEST_F(GreedyDecode, OneSymbolPerStepAdvancesBeyondTheDurationButNeverPastTheLastFrame) {
    config = configWith([](TdtConfig& tdt) {
        tdt.maxSymbolsPerStep = 1;
        tdt.maxTokensPerChunk = 3;
    });
    std::vector<ScriptedFrame> frames = blankFrames(10);
    frames[1] = token(5, 2);  // 1 + 2 + 1 = 4: frames 2 and 3 are skipped
    frames[2] = token(6);
    frames[3] = token(6);
    frames[9] = token(7, 0);  // stays on frame 9, the last one
    const TdtHypothesis result = decode(frames);
    EXPECT_EQ(result.ySequence, (std::vector<int>{5, 7, 7}));
    EXPECT_EQ(result.timestamps, (std::vector<int>{1, 9, 9}));
    EXPECT_EQ(state.timeJump, -1);  // the fourth token at frame 9 hit the limit
}

TEST_F(GreedyDecode, ATokenReachingTheEndIsLeftToTheFlushOfALastWindow) {
    config = configWith([](TdtConfig& tdt) { tdt.maxSymbolsPerStep = 1; });
    std::vector<ScriptedFrame> frames = blankFrames(10);
    frames[9] = token(7, 1);
    EXPECT_TRUE(decode(frames).ySequence.empty());
    EXPECT_EQ(state.timeJump, 0);

    state = TdtDecoderState(2);
    const TdtHypothesis last = decode(frames, {.last = true, .offset = 50});
    EXPECT_EQ(last.ySequence, (std::vector<int>{7}));
    EXPECT_EQ(last.timestamps, (std::vector<int>{59}));
    EXPECT_EQ(last.tokenDurations, (std::vector<int>{1}));
    EXPECT_FALSE(state.timeJump);
    EXPECT_FALSE(state.predictorOutput);
    EXPECT_EQ(state.lastToken, 7);
}

TEST_F(GreedyDecode, The151stTokenIsDroppedAndTheJumpTurnsNegative) {
    std::vector<ScriptedFrame> frames;
    for (int t = 0; t < 188; ++t) frames.push_back(token(t % 100 + 1));
    const TdtHypothesis result = decode(frames, {.emitAfter = 0});
    EXPECT_EQ(result.ySequence.size(), 150u);
    EXPECT_TRUE(result.suppressedTokens.empty());
    EXPECT_EQ(result.timestamps.back(), 149);
    EXPECT_EQ(state.timeJump, 151 - 188);
    EXPECT_EQ(state.lastToken, 150 % 100);  // the token of frame 149
    EXPECT_EQ(networkRuns(), 151);
}

TEST_F(GreedyDecode, TokensBeforeTheEmissionFrameAreSuppressedButStillCarried) {
    std::vector<ScriptedFrame> frames = blankFrames(20);
    frames[9] = token(21);
    frames[10] = token(22);
    frames[12] = token(23);
    const TdtHypothesis result = decode(frames, {.offset = 990, .emitAfter = 1000});
    EXPECT_EQ(result.suppressedTokens, (std::vector<int>{21}));
    EXPECT_EQ(result.suppressedTimestamps, (std::vector<int>{999}));
    EXPECT_EQ(result.ySequence, (std::vector<int>{22, 23}));
    EXPECT_EQ(result.timestamps, (std::vector<int>{1000, 1002}));
    EXPECT_FLOAT_EQ(result.score, 1.8f);
    EXPECT_EQ(networkRuns(), 4);
    EXPECT_EQ(result.lastToken, 23);

    config = configWith([](TdtConfig& tdt) { tdt.maxTokensPerChunk = 1; });
    state = TdtDecoderState(2);
    const TdtHypothesis limited = decode(frames, {.offset = 990, .emitAfter = 1000});
    EXPECT_TRUE(limited.ySequence.empty());  // the suppressed token used up the limit
    EXPECT_EQ(limited.suppressedTokens, (std::vector<int>{21}));
}

TEST_F(GreedyDecode, TopKOutputsAreReadOnlyForALanguage) {
    joint = loadTdtModel("joint_ids_only.mlmodelc");
    std::vector<ScriptedFrame> frames = blankFrames(8);
    frames[2] = token(5);
    EXPECT_EQ(decode(frames).ySequence, (std::vector<int>{5}));
    state = TdtDecoderState(2);
    const TdtDecoderV3::Vocabulary vocabulary{{5, "a"}};
    const auto error = thrownBy<ASRError>([&] {
        decode(frames, {.language = Language::english, .vocabulary = &vocabulary});
    });
    EXPECT_EQ(error.message(), "Joint decision top-K outputs must be present as a pair (top_k_ids + top_k_logits)");
}

TEST_F(GreedyDecode, APunctuationTokenLastDropsTheEntryProjection) {
    std::vector<ScriptedFrame> frames = blankFrames(10);
    const auto entryProjection = MLMultiArray::make({1, 640, 1}, MLMultiArrayDataType::float32);
    const auto enter = [&] {
        state = TdtDecoderState(2);
        state.lastToken = 3;
        state.predictorOutput = entryProjection;
    };
    frames[4] = token(7956);
    enter();
    decode(frames);
    EXPECT_FALSE(state.predictorOutput);
    EXPECT_EQ(state.lastToken, 7956);

    frames[4] = token(17);
    enter();
    decode(frames);
    EXPECT_EQ(state.predictorOutput, entryProjection);  // the entry value comes back

    const std::unordered_set<int> punctuation{17};
    enter();
    decode(frames, {.punctuation = &punctuation});
    EXPECT_FALSE(state.predictorOutput);
}

TEST_F(GreedyDecode, TheFlushStopsAfterFiveBlanksInARow) {
    // A carried token and no cached projection: every decoder step of the flush runs the
    // network on the carried label, so its runs count the flush's joint calls.
    state.lastToken = 5;
    decode(blankFrames(12), {.last = true});
    EXPECT_EQ(networkRuns(), 1 + 5);
    EXPECT_EQ(lastLabelFed(), 5);
    EXPECT_FALSE(state.timeJump);
}

TEST_F(GreedyDecode, ATokenInTheFlushStartsTheBlankCountAgain) {
    std::vector<ScriptedFrame> frames = blankFrames(12);
    frames[10] = token(8);  // E - 2: taken by the main loop, then every third flush step
    const TdtHypothesis result = decode(frames, {.last = true});
    // Flush frames: 11, 11, 10, 11, 11, 10, 11, 11, 10, 11 (ten steps at most).
    EXPECT_EQ(result.ySequence, (std::vector<int>{8, 8, 8, 8}));
    EXPECT_EQ(result.timestamps, (std::vector<int>{10, 11, 11, 11}));
}

TEST_F(GreedyDecode, TheFlushIsSkippedWithoutSymbolsOrBlankLimit) {
    std::vector<ScriptedFrame> frames = blankFrames(10);
    frames[9] = token(7, 1);
    for (const auto& change : std::vector<std::function<void(TdtConfig&)>>{
             [](TdtConfig& tdt) { tdt.maxSymbolsPerStep = 0; },
             [](TdtConfig& tdt) { tdt.consecutiveBlankLimit = 0; }}) {
        config = configWith(change);
        state = TdtDecoderState(2);
        EXPECT_TRUE(decode(frames, {.last = true}).ySequence.empty());
        EXPECT_FALSE(state.timeJump);
        EXPECT_FALSE(state.predictorOutput);
    }
}

TEST_F(GreedyDecode, TwoWindowsShareOneStateAndItsArrays) {
    std::vector<ScriptedFrame> first = blankFrames(30);
    first[5] = token(41);
    first[28] = token(42, 4);  // 28 + 4 = 32 reaches past the end: left out, two frames over
    const auto hidden = state.hiddenState;
    const TdtHypothesis one = decode(first);
    EXPECT_EQ(one.ySequence, (std::vector<int>{41}));
    EXPECT_EQ(state.timeJump, 2);
    EXPECT_EQ(state.lastToken, 41);
    EXPECT_EQ(networkRuns(), 2);

    std::vector<ScriptedFrame> second = blankFrames(30);
    second[0] = token(43);
    second[1] = token(43);
    second[2] = token(44);
    const TdtHypothesis two = decode(second, {.offset = 30});
    // Starts at the jump: the network runs on the carried 41 first, then once for 44.
    EXPECT_EQ(two.ySequence, (std::vector<int>{44}));
    EXPECT_EQ(two.timestamps, (std::vector<int>{32}));
    EXPECT_EQ(networkRuns(), 4);
    EXPECT_EQ(state.lastToken, 44);
    EXPECT_EQ(state.timeJump, 0);
    EXPECT_EQ(state.hiddenState, hidden);
    ASSERT_TRUE(two.decState);
    EXPECT_EQ(two.decState->lastToken, 41);  // the hypothesis keeps the state it started from
    EXPECT_EQ(two.decState->timeJump, 2);
}

TEST_F(GreedyDecode, TheCarriedArraysAdvanceInPlace) {
    std::vector<ScriptedFrame> frames = blankFrames(30);
    frames[3] = token(41);
    const auto hidden = state.hiddenState;
    const auto cell = state.cellState;
    const TdtDecoderState alias = state;  // a plain copy shares the arrays
    decode(frames);
    EXPECT_EQ(state.hiddenState, hidden);
    EXPECT_EQ(state.cellState, cell);
    EXPECT_EQ(alias.hiddenState->value(0), 2);
    EXPECT_EQ(alias.cellState->value(0), 41);
}

TEST_F(GreedyDecode, AStopRequestEndsTheCall) {
    std::stop_source source;
    source.request_stop();
    EXPECT_THROW(decode(blankFrames(10), {.stop = source.get_token()}), platform::foundation::CancellationError);
    EXPECT_FALSE(state.timeJump);
}

TEST_F(GreedyDecode, TheScriptFilterAppliesInTheMainLoopAndBlankRunsButNotTheFlush) {
    joint = loadTdtModel("scripted_joint_topk.mlmodelc");
    const TdtDecoderV3::Vocabulary vocabulary{{5, "\u2581hello"}, {6, "\u2581\u043f\u0440\u0438"}, {7, "\u2581ok"}};
    const auto latinWithCyrillicCandidate = [](int bin) {
        return ScriptedFrame{5, 0.9f, bin, {5, 6}, {3.0f, 2.0f}};
    };
    std::vector<ScriptedFrame> frames = blankFrames(12);
    frames[2] = latinWithCyrillicCandidate(1);  // reached by a blank run from frame 0
    frames[11] = latinWithCyrillicCandidate(1);  // only the flush takes it
    const TdtHypothesis result = decode(frames, {.last = true, .language = Language::russian,
                                                 .vocabulary = &vocabulary});
    ASSERT_GE(result.ySequence.size(), 2u);
    EXPECT_EQ(result.ySequence[0], 6);
    EXPECT_NEAR(result.tokenConfidences[0], 1 / (1 + std::exp(1.0f)), 1e-5);
    EXPECT_EQ(result.ySequence[1], 5);  // the flush keeps the joint's own choice
}

}  // namespace
