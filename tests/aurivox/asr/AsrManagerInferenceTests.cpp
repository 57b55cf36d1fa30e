/*
 * Drives AsrManager over generated tone audio and checks the tokens, frame times and encoder
 * length that a 15 s window gives. Audio is described as pieces of a token id and a duration, with
 * 0 for silence, so the expected tokens can be read off the input. The run helper makes a single
 * pass under a chosen length policy with a fresh decoder state. The Recovery fixture instead goes
 * through executeMLInferenceWithTimings and keeps its state, so that retries after an empty
 * decode, and what they leave in that state, can be checked. Managers share one array cache, whose
 * counts are compared before and after runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TdtTestSupport.h"
#include "aurivox/asr/parakeet/AsrManager.h"
#include "aurivox/shared/ASRError.h"
#include "aurivox/shared/MLArrayCache.h"
#include "aurivox/shared/download/LogCapture.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"
#include "support/TempDir.h"
#include "support/ThrownBy.h"

using namespace aurivox;
using aurivox::testing::generatedSet;
using aurivox::testing::LogCapture;
using aurivox::testing::occurrences;
using aurivox::testing::RecordingManager;
using aurivox::testing::synchronousTasks;
using aurivox::testing::tdtModel;
using aurivox::testing::ToneSegment;
using aurivox::testing::toneAudio;
using mirelo::testing::thrownBy;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using Policy = AsrManager::InferenceLengthPolicy;

namespace {

// Samples in one model window, 15 s at 16 kHz. At 1280 samples a frame this is 187.5 frames, which
// is why a full window is reported as 188.
constexpr int window = 240000;

// Swaps just the encoder, so the preprocessor, decoder, joint and vocabulary still belong to the
// version. The named bundles react to the declared lengths in special ways, which is how tests
// provoke an empty decode or a bad encoder output.
AsrModels withEncoder(AsrModelVersion version, const std::string& bundle) {
    AsrModels models = generatedSet(version);
    models.encoder = platform::coreml::MLModel::load(tdtModel(bundle));
    return models;
}

// Works on its own copy, as the vector is taken by value. The resize also cuts: pieces adding up
// to more than 15 s would lose their end without notice.
std::vector<float> padded(std::vector<float> samples) {
    samples.resize(window, 0.0f);
    return samples;
}

// Counts the arrays waiting in the shared cache for a window of samples. Shape and type together
// form the key, so both have to match what inference asks for, or the count says nothing about it.
std::size_t pooledWindows() {
    return sharedMLArrayCache().pooledCount({{1, window}, MLMultiArrayDataType::float32});
}

class WindowInference : public ::testing::Test {
protected:
    // Tone pieces padded to one window.
    std::vector<float> tones(const std::vector<ToneSegment>& pieces) { return padded(toneAudio(temp.path(), pieces)); }

    // Makes one pass with a decoder state that is built here and dropped on return, so two calls
    // on the same manager can be compared without tokens carrying over. It calls runInference
    // directly, which does not retry, so an empty decode reaches the test as it is.
    AsrManager::InferenceResult run(AsrManager& manager, const std::vector<float>& samples,
                                    std::optional<int> originalLength, Policy policy = {},
                                    std::optional<int> actualFrames = std::nullopt, bool last = true,
                                    std::optional<Language> language = std::nullopt) {
        TdtDecoderState state(manager.decoderLayerCount());
        return manager.runInference(samples, originalLength, actualFrames, policy, state, 0, last, 0, language);
    }

    mirelo::testing::TempDir temp;
};

// The raw value is a set of bits: 1 is encoderFull, 2 preprocessorFull and 4 trimmedTail, so 5
// reads as encoderFull+trimmedTail. The recovery list is also the order in which retries run.
// Tests further down depend on it: with the plain run at index 0, trimmedTail lands at index 3.
TEST(LengthPolicy, DescriptionsNameTheMembersInOrder) {
    EXPECT_EQ(Policy{}.description(), "actual");
    EXPECT_EQ(Policy{5}.description(), "encoderFull+trimmedTail");
    EXPECT_EQ(Policy{7}.description(), "encoderFull+preprocessorFull+trimmedTail");
    EXPECT_EQ(Policy::preprocessorFull.description(), "preprocessorFull");
    const auto& policies = AsrManager::emptyDecodeRecoveryPolicies();
    std::vector<int> raw;
    for (const Policy policy : policies) raw.push_back(policy.rawValue);
    EXPECT_EQ(raw, (std::vector<int>{1, 2, 4, 5, 6}));
}

// Padding goes up to a multiple of 1280, so one sample becomes 1280 and 2560 stays 2560. For 187 *
// 1280 + 1 = 239361 samples the next multiple is 240640, past the window of 240000, so the length
// is left alone. With false as second argument nothing is padded.
TEST(FrameAlignment, PadsToTheNextFrameWithinOneWindow) {
    const auto [one, oneLength] = AsrManager::frameAlignedAudio({0.5f}, true);
    EXPECT_EQ(one.size(), 1280u);
    EXPECT_EQ(oneLength, 1280);
    EXPECT_EQ(one[1], 0.0f);
    EXPECT_EQ(AsrManager::frameAlignedAudio(std::vector<float>(2560), true).second, 2560);
    EXPECT_EQ(AsrManager::frameAlignedAudio(std::vector<float>(187 * 1280 + 1), true).second, 187 * 1280 + 1);
    EXPECT_EQ(AsrManager::frameAlignedAudio(std::vector<float>(1000), false).first.size(), 1000u);
}

// Every version's tone-coded set through the manager, with its own decoder, blank id and width.
TEST_F(WindowInference, EveryVersionDecodesItsTones) {
    // The pieces add up to 2.4 s, or 38400 samples and 30 frames. The second tone starts at 1.2 s,
    // sample 19200, which is frame 15 and gives the second timestamp.
    const std::vector<float> samples = tones({{100, 0.8}, {0, 0.4}, {250, 0.8}, {0, 0.4}});
    for (const AsrModelVersion version : allAsrModelVersions()) {
        AsrManager manager(ASRConfig(), generatedSet(version), synchronousTasks());
        TdtDecoderState state(manager.decoderLayerCount());
        const auto result =
            manager.executeMLInferenceWithTimings(samples, 38400, std::nullopt, state, 0, true, 0);
        EXPECT_EQ(result.hypothesis.ySequence, (std::vector<int>{100, 250})) << folderName(version);
        EXPECT_EQ(result.hypothesis.timestamps, (std::vector<int>{0, 15})) << folderName(version);
        EXPECT_EQ(result.encoderSequenceLength, 30);
        EXPECT_EQ(manager.convertTokensToText(result.hypothesis.ySequence), "t100 t250");
    }
}

// 14.88 s is 238080 samples, exactly 186 frames, so the tone fills the last one and a half frames
// of the window. No length is passed, so the whole buffer counts.
TEST_F(WindowInference, AFullWindowGivesTheDecoder188Frames) {
    AsrManager manager(ASRConfig(), generatedSet(AsrModelVersion::v3), synchronousTasks());
    // A tone in the last two frames (186 and the half frame 187): its token is only taken when
    // frame 187 exists.
    const auto samples = toneAudio(temp.path(), {{0, 14.88}, {300, 0.12}});
    ASSERT_EQ(samples.size(), static_cast<std::size_t>(window));
    const auto result = run(manager, samples, std::nullopt, {}, std::nullopt, false);
    EXPECT_EQ(result.encoderSequenceLength, 188);
    EXPECT_EQ(result.hypothesis.ySequence, std::vector<int>{300});
    EXPECT_EQ(result.hypothesis.timestamps, std::vector<int>{186});
}

// The trimmed run declares whole frames and silences what lies behind them. The second tone begins
// exactly at the new end, sample 35840, so all of it falls away and token 75 disappears from the
// result.
TEST_F(WindowInference, TrimmedTailDeclaresWholeFramesOnAPrivateCopy) {
    AsrManager manager(ASRConfig(), generatedSet(AsrModelVersion::v3), synchronousTasks());
    // Token 50 in frames 0-9, token 75 from frame 28 (sample 35840) to the end of 40000 samples.
    const auto samples = tones({{50, 0.8}, {0, 1.44}, {75, 0.26}});
    // 40000 / 1280 is 31.25, and the started frame counts, so 32 frames are declared.
    const auto plain = run(manager, samples, 40000);
    EXPECT_EQ(plain.hypothesis.ySequence, (std::vector<int>{50, 75}));
    EXPECT_EQ(plain.encoderSequenceLength, 32);

    // 35840 samples declared (28 frames), the tail silenced, even with actualAudioFrames given.
    const auto trimmed = run(manager, samples, 40000, Policy::trimmedTail, 31);
    EXPECT_EQ(trimmed.encoderSequenceLength, 28);
    EXPECT_EQ(trimmed.hypothesis.ySequence, std::vector<int>{50});
    EXPECT_NE(samples[36001], 0.0f);  // the caller's samples are untouched

    // 33000 real samples: the 2 s floor, 25 frames.
    EXPECT_EQ(run(manager, samples, 33000, Policy::trimmedTail).encoderSequenceLength, 25);
}

// The reported length follows the declared 240000 samples, 188 frames, while decoding stops after
// 40000 samples, 32 frames. Token 75 would appear in the result if the decoder went by the
// declared length.
TEST_F(WindowInference, PreprocessorFullDeclaresTheBufferWhileTheDecoderFollowsTheActualLength) {
    AsrManager manager(ASRConfig(), generatedSet(AsrModelVersion::v3), synchronousTasks());
    // Token 50 in frames 0-9; token 75 at frames 40-49, behind the 32 real frames.
    const auto samples = tones({{50, 0.8}, {0, 2.4}, {75, 0.8}});
    const auto result = run(manager, samples, 40000, Policy::preprocessorFull);
    EXPECT_EQ(result.encoderSequenceLength, 188);
    EXPECT_EQ(result.hypothesis.ySequence, std::vector<int>{50});
}

// The tdtCtc110m set works without a separate encoder, so encoderFull has nothing to act on and
// must leave tokens, times and length as they were. Both runs have to report 25600 / 1280 = 20
// frames, not the 188 of a full window.
TEST_F(WindowInference, EncoderFullOnTheFusedSetIsThePlainRun) {
    AsrManager manager(ASRConfig(), generatedSet(AsrModelVersion::tdtCtc110m), synchronousTasks());
    const auto samples = tones({{50, 0.8}, {75, 0.8}});
    const auto plain = run(manager, samples, 25600);
    const auto full = run(manager, samples, 25600, Policy::encoderFull);
    EXPECT_EQ(plain.encoderSequenceLength, 20);
    EXPECT_EQ(full.encoderSequenceLength, plain.encoderSequenceLength);
    EXPECT_EQ(full.hypothesis.ySequence, plain.hypothesis.ySequence);
    EXPECT_EQ(full.hypothesis.timestamps, plain.hypothesis.timestamps);
    EXPECT_EQ(plain.hypothesis.ySequence, (std::vector<int>{50, 75}));
}

TEST_F(WindowInference, AnEncoderInputOnlyThePreprocessorTookIsForwarded) {
    AsrManager manager(ASRConfig(), withEncoder(AsrModelVersion::v3, "encoder_aligned_length.mlmodelc"),
                       synchronousTasks());
    const auto samples = tones({{50, 0.8}, {75, 0.8}, {0, 6.4}});
    // 100 whole frames declared: the encoder sees "audio_length" 128000 = 100 × 1280.
    EXPECT_EQ(run(manager, samples, 128000).hypothesis.ySequence, (std::vector<int>{50, 75}));
    // One sample more is no whole number of frames, and with this encoder the decode then comes
    // out empty. The recovery tests use the same bundle with such lengths to force an empty first
    // run.
    EXPECT_TRUE(run(manager, samples, 128001).hypothesis.ySequence.empty());
}

TEST_F(WindowInference, AnEncoderInputFoundNowhereNamesBothListsSorted) {
    AsrModels models = generatedSet(AsrModelVersion::v3);
    models.encoder = generatedSet(AsrModelVersion::v3).decoder;  // wants targets, h_in, ...
    AsrManager manager(ASRConfig(), models, synchronousTasks());
    // An encoder input is looked for among the preprocessor's outputs and then among the inputs
    // the preprocessor was given; the message lists the two in that order. Sorting keeps the text
    // stable, so it can be compared as a whole.
    const auto error = thrownBy<ASRError>([&] { run(manager, std::vector<float>(window), std::nullopt); });
    EXPECT_EQ(error.message(),
              "Missing required encoder input: c_in. Available inputs: mel, mel_length, fallback inputs: "
              "audio_length, audio_signal");
}

TEST(FullMelLength, OnlyAThreeDimensionalMelIsDeclaredWhole) {
    using platform::coreml::MLDictionaryFeatureProvider;
    using platform::coreml::MLFeatureValue;
    const auto length = AsrManager::createScalarArray(40, {1}, MLMultiArrayDataType::int32);
    const auto flat = std::make_shared<MLDictionaryFeatureProvider>(std::map<std::string, MLFeatureValue>{
        {"mel", MLFeatureValue(MLMultiArray::make({128, 188}, MLMultiArrayDataType::float32))},
        {"mel_length", MLFeatureValue(length)}});
    // The comparison is between pointers: a mel with two dimensions comes back as the very same
    // provider, not as an equal copy.
    EXPECT_EQ(AsrManager::declaringFullMelLength(flat), flat);

    // Stands for a feature that has nothing to do with lengths. It must come through as the same
    // array when the provider is rebuilt around the new length.
    const auto extra = MLMultiArray::make({2}, MLMultiArrayDataType::float32);
    const auto cube = std::make_shared<MLDictionaryFeatureProvider>(std::map<std::string, MLFeatureValue>{
        {"mel", MLFeatureValue(MLMultiArray::make({1, 128, 188}, MLMultiArrayDataType::float32))},
        {"mel_length", MLFeatureValue(length)},
        {"other", MLFeatureValue(extra)}});
    // The frame count is the last dimension of {1, 128, 188}. It goes into a new int32 array, so
    // the old one keeps its 40 for whoever else holds it.
    const auto full = AsrManager::declaringFullMelLength(cube);
    const auto declared = full->featureValue("mel_length")->multiArrayValue();
    EXPECT_EQ(declared->value(0), 188);
    EXPECT_EQ(declared->dataType(), MLMultiArrayDataType::int32);
    EXPECT_EQ(length->value(0), 40);  // the preprocessor's array is not changed
    EXPECT_EQ(full->featureValue("other")->multiArrayValue(), extra);
}

// A hint that cannot be used costs a warning and nothing else, so 50 and 75 must still come out.
// The wording for tdtJa differs from the other two, which is why the full text is stored with the
// version.
TEST_F(WindowInference, ALanguageHintIsIgnoredWithALineOutsideTheV3Joint) {
    const auto samples = tones({{50, 0.8}, {75, 0.8}});
    const std::pair<AsrModelVersion, const char*> cases[] = {
        {AsrModelVersion::v2,
         "Ignoring `language` hint: script filtering requires the v3 joint decoder; loaded model is v2."},
        {AsrModelVersion::tdtCtc110m,
         "Ignoring `language` hint: script filtering requires the v3 joint decoder; loaded model is tdtCtc110m."},
        {AsrModelVersion::tdtJa,
         "Ignoring `language` hint for tdtJa: TokenLanguageFilter currently supports Latin/Cyrillic only; Japanese "
         "output is always kept."},
    };
    for (const auto& [version, line] : cases) {
        AsrManager manager(ASRConfig(), generatedSet(version), synchronousTasks());
        LogCapture log;
        EXPECT_EQ(run(manager, samples, 25600, {}, std::nullopt, true, Language::german).hypothesis.ySequence,
                  (std::vector<int>{50, 75}));
        // Runs without a hint and must stay quiet. The expected count of 1 covers both runs, so a
        // warning logged regardless of the hint would make it 2.
        run(manager, samples, 25600);
        const std::string logged = log.release();
        EXPECT_EQ(occurrences(logged, line), 1) << logged;
    }
    // The v3 joint filters by script: these Latin pieces stay.
    AsrManager v3(ASRConfig(), generatedSet(AsrModelVersion::v3), synchronousTasks());
    EXPECT_EQ(run(v3, samples, 25600, {}, std::nullopt, true, Language::german).hypothesis.ySequence,
              (std::vector<int>{50, 75}));
}

TEST_F(WindowInference, FailuresGiveTheSampleArrayBackToTheCache) {
    AsrManager manager(ASRConfig(), withEncoder(AsrModelVersion::v3, "encoder_no_length.mlmodelc"), synchronousTasks());
    // Read after the manager is built, because the constructor stocks the cache. The pool must not
    // be empty: the run then has an array to take out, and a failure that kept it would show as
    // one fewer.
    const std::size_t before = pooledWindows();
    ASSERT_GT(before, 0u);
    const auto error = thrownBy<ASRError>([&] { run(manager, std::vector<float>(window), std::nullopt); });
    EXPECT_EQ(error.message(), "Invalid encoder output length");
    EXPECT_EQ(pooledWindows(), before);

    // Covers the failure of a manager that has no models. Building this one must not add window
    // arrays either, since the check still compares with the first reading.
    AsrManager empty(ASRConfig(), std::nullopt, synchronousTasks());
    EXPECT_EQ(thrownBy<ASRError>([&] { run(empty, std::vector<float>(window), std::nullopt); }).kind(),
              ASRError::Kind::notInitialized);
    EXPECT_EQ(pooledWindows(), before);

    // A run that succeeds has to balance as well, or the pool would drain or grow over many
    // windows.
    AsrManager good(ASRConfig(), generatedSet(AsrModelVersion::v3), synchronousTasks());
    run(good, std::vector<float>(window), std::nullopt);
    EXPECT_EQ(pooledWindows(), before);
}

// --- Empty-decode recovery ---

class Recovery : public WindowInference {
protected:
    // Two tones of 1.2 s and 1.28 s: 2.48 s of continuous sound at amplitude 0.5.
    std::vector<float> twoTones() { return tones({{50, 1.2}, {75, 1.28}}); }

    // Uses the call that retries empty decodes and hands it the fixture's state, so a test can
    // look at that state afterwards. The manager's policies list gains an entry per run, the first
    // included, so its size is the number of retries plus one.
    AsrManager::InferenceResult recover(RecordingManager& manager, const std::vector<float>& samples,
                                        std::optional<int> length, std::optional<int> emitAfter = std::nullopt) {
        return manager.executeMLInferenceWithTimings(samples, length, std::nullopt, state, 0, true, 0, std::nullopt,
                                                     emitAfter);
    }

    // Lives as long as the test, so what one call leaves in it is there for the next. Two layers
    // suit the sets used here; a tdtCtc110m manager has one.
    TdtDecoderState state{2};
};

// The declared length decides, not the buffer: 32000 samples with 31999 declared are refused.
// Loudness is measured as RMS, which for a constant signal equals its value, so 0.003 is just
// enough and 0.0029 is not.
TEST_F(Recovery, TheGateNeedsTwoSecondsOfAudibleSamples) {
    EXPECT_FALSE(AsrManager::shouldRecoverEmptyDecode(std::vector<float>(31999, 0.5f), 31999));
    EXPECT_TRUE(AsrManager::shouldRecoverEmptyDecode(std::vector<float>(32000, 0.5f), 32000));
    EXPECT_FALSE(AsrManager::shouldRecoverEmptyDecode(std::vector<float>(32000, 0.5f), 31999));
    EXPECT_FALSE(AsrManager::shouldRecoverEmptyDecode(std::vector<float>(40000, 0.0029f), 40000));
    EXPECT_TRUE(AsrManager::shouldRecoverEmptyDecode(std::vector<float>(40000, 0.003f), 40000));
}

// Both conditions must hold. One token fails even at confidence 1.0; 0.6 and 0.8 average 0.7 and
// pass, while 0.6 and 0.7 average 0.65 and fail. Missing confidences count as not credible, and so
// does a NaN, which makes the mean NaN.
TEST(RecoveryCredibility, TwoTokensWithAMeanOfAtLeastSevenTenths) {
    TdtHypothesis one;
    one.ySequence = {5};
    one.tokenConfidences = {1.0f};
    EXPECT_FALSE(AsrManager::recoveryIsCredible(one));
    TdtHypothesis two;
    two.ySequence = {5, 6};
    two.tokenConfidences = {0.6f, 0.8f};
    EXPECT_TRUE(AsrManager::recoveryIsCredible(two));
    two.tokenConfidences = {0.6f, 0.7f};
    EXPECT_FALSE(AsrManager::recoveryIsCredible(two));
    two.tokenConfidences = {};
    EXPECT_FALSE(AsrManager::recoveryIsCredible(two));
    two.tokenConfidences = {std::nanf(""), 0.9f};
    EXPECT_FALSE(AsrManager::recoveryIsCredible(two));
}

// The scale field multiplies the loud samples to set the level. The runs field includes the plain
// run, so 1 means the gate refused and 2 means the first retry was accepted.
struct GateCase {
    const char* name;
    AsrModelVersion version;
    int length;
    float scale;
    std::size_t runs;
    std::vector<int> tokens;
};

// With this encoder the plain run is empty and the first retry, encoderFull, already finds both
// tokens. The tones have amplitude 0.5, an RMS of about 0.354, so a scale of 0.008 falls below the
// 0.003 limit and 0.01 stays above it. The brisle set passes the gate like v3.
TEST_F(Recovery, OnlyAV3WindowOfSpeechIsRetried) {
    const GateCase cases[] = {
        {"31999 samples", AsrModelVersion::v3, 31999, 1, 1, {}},
        {"32000 samples", AsrModelVersion::v3, 32000, 1, 2, {50, 75}},
        {"quiet", AsrModelVersion::v3, 40000, 0.008f, 1, {}},  // RMS 0.0028
        {"audible", AsrModelVersion::v3, 40000, 0.01f, 2, {50, 75}},  // RMS 0.0035
        {"brisle", AsrModelVersion::brisle, 40000, 1, 2, {50, 75}},
        {"v2", AsrModelVersion::v2, 40000, 1, 1, {}},
        {"tdtJa", AsrModelVersion::tdtJa, 40000, 1, 1, {}},
    };
    const std::vector<float> loud = twoTones();
    for (const auto& c : cases) {
        RecordingManager manager(ASRConfig(), withEncoder(c.version, "encoder_full_mel.mlmodelc"), synchronousTasks());
        // A recovered case leaves its tokens and arrays in the shared state, so the next case must
        // start from a new one.
        state = TdtDecoderState(2);
        // Scaled on a copy, as scaling the original would multiply the factors from case to case.
        std::vector<float> samples = loud;
        for (float& sample : samples) sample *= c.scale;
        const auto result = recover(manager, samples, c.length);
        EXPECT_EQ(manager.policies.size(), c.runs) << c.name;
        EXPECT_EQ(result.hypothesis.ySequence, c.tokens) << c.name;
    }
}

TEST_F(Recovery, SuppressedTokensCountAsADecode) {
    RecordingManager manager(ASRConfig(), generatedSet(AsrModelVersion::v3), synchronousTasks());
    // Nothing may be emitted before frame 1000, and a window has at most 188 frames, so both
    // tokens are held back. An empty ySequence alone is therefore no reason to retry.
    const auto result = recover(manager, twoTones(), 40000, 1000);
    EXPECT_EQ(manager.policies.size(), 1u);
    EXPECT_TRUE(result.hypothesis.ySequence.empty());
    EXPECT_EQ(result.hypothesis.suppressedTokens, (std::vector<int>{50, 75}));
}

// This encoder needs whole frames, and 100000 / 1280 is 78.125, so the plain run and encoderFull
// fail. preprocessorFull declares 240000 samples, 187.5 frames, and fails too. trimmedTail
// declares 75 frames, 96000 samples, and is the fourth run.
TEST_F(Recovery, TheFirstCredibleRetryIsTakenWithItsState) {
    RecordingManager manager(ASRConfig(), withEncoder(AsrModelVersion::v3, "encoder_aligned_length.mlmodelc"),
                             synchronousTasks());
    // Keeps hold of the arrays the call starts with, so they can still be read after the state has
    // moved on to those of the accepted retry.
    const auto incoming = state.hiddenState;
    auto samples = tones({{50, 0.96}, {75, 0.96}, {100, 0.96}});
    LogCapture log;
    const auto result = recover(manager, samples, 100000);
    const std::string logged = log.release();
    ASSERT_EQ(manager.policies.size(), 4u);
    EXPECT_EQ(manager.policies[3], Policy::trimmedTail);
    EXPECT_EQ(result.hypothesis.ySequence, (std::vector<int>{50, 75, 100}));
    EXPECT_EQ(result.encoderSequenceLength, 75);
    // The caller's state is the third retry's: its own arrays, primed once and fed three tokens.
    EXPECT_NE(state.hiddenState, incoming);
    EXPECT_EQ(state.hiddenState->value(0), 4);
    EXPECT_EQ(state.lastToken, 100);
    EXPECT_EQ(incoming->value(0), 1);  // the first run's priming, left behind
    EXPECT_NE(logged.find("Empty decode of 6.2 s of speech recovered with the trimmedTail length policy: 3 tokens"),
              std::string::npos)
        << logged;
}

// With no length given the duration comes from the whole buffer, 240000 / 16000 = 15.0 s, padding
// included. The buffer is 187.5 frames long, so this encoder again needs trimmedTail.
TEST_F(Recovery, AWholePaddedWindowIsFifteenSeconds) {
    RecordingManager manager(ASRConfig(), withEncoder(AsrModelVersion::v3, "encoder_aligned_length.mlmodelc"),
                             synchronousTasks());
    LogCapture log;
    const auto result = recover(manager, tones({{50, 0.96}, {75, 0.96}, {0, 13.08}}), std::nullopt);
    const std::string logged = log.release();
    EXPECT_EQ(result.hypothesis.ySequence, (std::vector<int>{50, 75}));
    EXPECT_NE(logged.find("Empty decode of 15.0 s of speech recovered with the trimmedTail length policy: 2 tokens"),
              std::string::npos)
        << logged;
}

TEST_F(Recovery, WhenEveryRetryIsRejectedTheFirstRunStands) {
    RecordingManager manager(ASRConfig(), withEncoder(AsrModelVersion::v3, "encoder_full_mel.mlmodelc"),
                             synchronousTasks());
    const auto incoming = state.hiddenState;
    LogCapture log;
    const auto result = recover(manager, tones({{50, 2.5}}), 40000);  // one token: never credible
    const std::string logged = log.release();
    // The plain run plus all five recovery policies.
    EXPECT_EQ(manager.policies.size(), 6u);
    EXPECT_TRUE(result.hypothesis.ySequence.empty());
    EXPECT_EQ(state.hiddenState, incoming);
    EXPECT_EQ(state.hiddenState->value(0), 1);  // as the first run left it, not the snapshot
    EXPECT_FALSE(state.lastToken);
    EXPECT_EQ(logged.find("Empty decode"), std::string::npos);
}

TEST_F(Recovery, AFailingRetryEndsTheCall) {
    RecordingManager manager(ASRConfig(), withEncoder(AsrModelVersion::v3, "encoder_aligned_length.mlmodelc"),
                             synchronousTasks());
    // Runs are counted from 1 with the plain run included, so the second retry is the one that
    // throws.
    manager.failingRun = 3;
    const auto incoming = state.hiddenState;
    EXPECT_EQ(thrownBy<ASRError>([&] { recover(manager, tones({{50, 0.96}, {75, 0.96}, {100, 0.96}}), 100000); })
                  .message(),
              "run failed");
    // The failing run is recorded too, and none follows it. The error reaches the caller instead
    // of being treated as one more rejected retry, and the caller's state still holds what the
    // first run left.
    EXPECT_EQ(manager.policies.size(), 3u);
    EXPECT_EQ(state.hiddenState, incoming);
    EXPECT_EQ(state.hiddenState->value(0), 1);
}

}  // namespace
