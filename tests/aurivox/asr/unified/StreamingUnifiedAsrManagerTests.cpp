/*
 * Drives the streaming recognizer end to end on synthetic tone audio, where the tone with id 300
 * is expected back as the token "t300". A test loads an engine, appends samples, lets
 * processBufferedAudio() decode the windows that are complete, and calls finish() for the
 * look-ahead that was held back. Text, ids, timings and frame counts are then read from the
 * engine, whose state lasts until reset(). Loading has to come before processing or finishing,
 * while appending works without models. Fault cases swap single model files into a temporary copy
 * of the model set.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "UnifiedTestSupport.h"
#include "aurivox/asr/parakeet/unified/StreamingUnifiedAsrManager.h"
#include "aurivox/shared/ASRError.h"
#include "aurivox/shared/download/LogCapture.h"
#include "support/TempDir.h"

using namespace aurivox;
using aurivox::testing::floatBuffer;
using aurivox::testing::unifiedVariant;
using aurivox::testing::unifiedSet;
using aurivox::testing::unifiedToneAudio;
namespace fs = std::filesystem;

namespace {

// The ids and start times (seconds) of timings.
std::vector<std::pair<int, double>> streamingUnifiedAsrManagerEmitted(const std::vector<TokenTiming>& timings) {
    std::vector<std::pair<int, double>> result;
    for (const auto& timing : timings) result.emplace_back(timing.tokenId, timing.startTime);
    return result;
}

// Ids must match exactly and start times to within 1e-9 s. The size check is fatal so that the
// loop cannot index past the shorter list, but a fatal assertion leaves just this helper: the
// calling test carries on afterwards.
void expectTimes(const std::vector<TokenTiming>& timings, const std::vector<std::pair<int, double>>& expected) {
    const auto got = streamingUnifiedAsrManagerEmitted(timings);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].first, expected[i].first) << i;
        EXPECT_NEAR(got[i].second, expected[i].second, 1e-9) << i;
    }
}

// Builds an engine that is ready to decode. The nullopt asks for the default model configuration,
// and the config together with the precision decides which encoder file is taken from the folder,
// so a test that swaps an encoder has to replace the file of the same preset and precision.
std::unique_ptr<StreamingUnifiedAsrManager> loaded(const UnifiedConfig& config, const fs::path& from = unifiedSet(),
                                                   UnifiedEncoderPrecision precision = UnifiedEncoderPrecision::int8) {
    auto engine = std::make_unique<StreamingUnifiedAsrManager>(std::nullopt, config, precision);
    engine->loadModels(from);
    return engine;
}

class StreamingUnifiedPresetTest : public ::testing::TestWithParam<UnifiedConfig> {};

// Tones at 1.04 s and 2.08 s, and one in the last look-ahead frames of the stream, which is
// decoded only by finish(); the stream ends where a window ends.
TEST_P(StreamingUnifiedPresetTest, PlantedTokensAtTheirTimes) {
    const UnifiedConfig config = GetParam();
    // The length is the first step plus as many whole chunks as fit in about 4 s, so the last
    // regular window ends exactly on the last sample. For the 2080 ms preset that is 33,280 + 2 *
    // 16,640 = 66,560 samples, or 52 frames; for the 640 ms preset it is 10,240 + 7 * 8,960 =
    // 72,960.
    const std::int64_t total = config.chunkSamples() + config.rightSamples() +
                               ((4 * 16000 - config.rightSamples()) / config.chunkSamples()) * config.chunkSamples();
    const double lookAheadStart = static_cast<double>(total - config.rightSamples()) / 16000.0;
    // The last tone has to fit inside the look-ahead. The 640 ms preset looks ahead by one frame,
    // so its tone shrinks to 0.08 s; the other presets have room for the full 0.16 s.
    const double lastTone = std::min(0.16, static_cast<double>(config.rightSamples()) / 16000.0);
    const auto audio = unifiedToneAudio({{0, 1.04}, {300, 0.16}, {0, 0.88}, {450, 0.16},
                                         {0, lookAheadStart - 2.24}, {600, lastTone},
                                         {0, static_cast<double>(total) / 16000.0 - lookAheadStart - lastTone}});
    // Turning seconds into samples may lose one sample to rounding. The clip is therefore cut or
    // padded to exactly total samples below, which the frame counts depend on.
    ASSERT_GE(audio.size(), static_cast<std::size_t>(total) - 1);
    std::vector<float> stream(audio.begin(), audio.begin() + std::min<std::ptrdiff_t>(audio.size(), total));
    stream.resize(static_cast<std::size_t>(total), 0.0f);

    auto engine = loaded(config);
    EXPECT_EQ(engine->displayName(), "Parakeet Unified 0.6B (" + std::to_string(config.latencyMs()) + "ms)");
    engine->appendAudio(floatBuffer(stream));
    engine->processBufferedAudio();
    EXPECT_EQ(engine->getPartialTranscript(), "t300 t450");
    // A frame is 1,280 samples. With the 2080 ms preset 52 - 13 = 39 frames are decoded here, and
    // the other 13 wait for finish().
    EXPECT_EQ(engine->decodedFrames(), total / 1280 - config.rightFrames) << "the look-ahead is held back";
    EXPECT_EQ(engine->finish(), "t300 t450 t600");
    EXPECT_EQ(engine->decodedFrames(), total / 1280);
    const auto timings = engine->consumeTokenTimings();
    expectTimes(timings, {{300, 1.04}, {450, 2.08}, {600, lookAheadStart}});
    EXPECT_EQ(timings[0].token, " t300");
    EXPECT_FLOAT_EQ(timings[0].confidence, aurivox::testing::unifiedTokenProb);
    // A token lasts one frame of 0.08 s, whatever the length of its tone: 1.04 + 0.08 = 1.12,
    // although the tone sounds for 0.16 s.
    EXPECT_NEAR(timings[0].endTime, 1.12, 1e-9);
    // Token and word timings are drawn from the same store, so taking the tokens leaves no words
    // to take.
    EXPECT_TRUE(engine->consumeWordTimings().empty()) << "consumed already";
    // Only one window of audio before the last planned end stays.
    EXPECT_LE(static_cast<std::int64_t>(engine->keptSampleCount()), config.windowSamples());
    // Dropping old samples must move the global start by the same amount. If the two drifted
    // apart, later windows would be cut from the wrong place in the stream.
    EXPECT_EQ(engine->samplesGlobalStart() + static_cast<std::int64_t>(engine->keptSampleCount()), total);
}

// The suffix, such as latency2080ms, becomes part of the test name, so it may hold only letters,
// digits and underscores and must differ between presets.
INSTANTIATE_TEST_SUITE_P(Presets, StreamingUnifiedPresetTest,
                         ::testing::Values(UnifiedConfig::latency2080ms(), UnifiedConfig::latency1120ms(),
                                           UnifiedConfig::latency640ms(), UnifiedConfig::latency320ms()),
                         [](const auto& info) { return "latency" + std::to_string(info.param.latencyMs()) + "ms"; });

class StreamingUnifiedTest : public ::testing::Test {
protected:
    // Holds the assembled model folders. As a fixture member it outlives the engines, which are
    // local to the test bodies.
    mirelo::testing::TempDir temp;
};

// The 4.16 s of audio complete six windows, ending at samples 17,920 to 62,720 in steps of 8,960,
// but only two of them add a token. The tone at 1.04 s starts at sample 16,640, so the first
// window, which decodes up to 8,960, misses it and the second, up to 17,920, finds it.
TEST_F(StreamingUnifiedTest, TheCallbackFollowsEmittingWindowsOnly) {
    auto engine = loaded(UnifiedConfig::latency1120ms());
    std::vector<std::string> heard;
    engine->setPartialTranscriptCallback([&](const std::string& text) { heard.push_back(text); });
    const auto audio = unifiedToneAudio({{0, 1.04}, {300, 0.16}, {0, 1.2}, {450, 0.16}, {0, 1.6}});
    // Fed in 0.32 s buffers, processed after each.
    for (std::size_t at = 0; at < audio.size(); at += 5120) {
        const std::vector<float> piece(audio.begin() + static_cast<std::ptrdiff_t>(at),
                                       audio.begin() + static_cast<std::ptrdiff_t>(std::min(audio.size(), at + 5120)));
        engine->appendAudio(floatBuffer(piece));
        engine->processBufferedAudio();
    }
    // The callback receives the whole transcript so far, not just the new token.
    EXPECT_EQ(heard, (std::vector<std::string>{"t300", "t300 t450"}));
    EXPECT_GT(engine->processedChunks(), 2);
    EXPECT_EQ(engine->finish(), "t300 t450");
    EXPECT_EQ(heard.size(), 2u) << "the final window emitted nothing";
}

TEST_F(StreamingUnifiedTest, AnIdWithoutAPieceGoesOnlyIntoTheIds) {
    auto engine = loaded(UnifiedConfig::latency2080ms());
    engine->appendAudio(floatBuffer(unifiedToneAudio({{0, 1.04}, {650, 0.16}, {0, 0.8}, {300, 0.16}, {0, 1.6}})));
    // No processBufferedAudio() call is needed first: finish() works through the regular windows
    // that are due and then the final one.
    EXPECT_EQ(engine->finish(), "t300");
    // Id 650 was decoded but has no piece in the vocabulary, so it is left out of the text and the
    // timings. The raw id list keeps it, which means that ids and timings cannot be paired by
    // index.
    EXPECT_EQ(engine->accumulatedTokenIds(), (std::vector<int>{650, 300}));
    expectTimes(engine->consumeTokenTimings(), {{300, 2.0}});
}

TEST_F(StreamingUnifiedTest, AShortStreamDecodesOnlyAtFinishAndResetStartsOver) {
    auto engine = loaded(UnifiedConfig::latency2080ms());
    // 1.6 s: shorter than the first step of 2.08 s.
    const auto audio = unifiedToneAudio({{0, 0.8}, {450, 0.16}, {0, 0.64}});
    engine->appendAudio(floatBuffer(audio));
    engine->processBufferedAudio();
    // 25,600 samples are fewer than the 33,280 of the first step, so no window is due yet.
    EXPECT_EQ(engine->processedChunks(), 0);
    EXPECT_EQ(engine->finish(), "t450");
    EXPECT_EQ(engine->processedChunks(), 1);
    // Finished: later audio is buffered but never decoded.
    engine->appendAudio(floatBuffer(audio));
    // A repeated finish() returns the stored transcript and does not decode the audio appended
    // since, which would otherwise add a second t450.
    EXPECT_EQ(engine->finish(), "t450");

    // Clears the text, the ids, the frame count and the finished state but keeps the models, so
    // the next stream needs no new loadModels().
    engine->reset();
    EXPECT_EQ(engine->getPartialTranscript(), "");
    EXPECT_EQ(engine->decodedFrames(), 0);
    EXPECT_TRUE(engine->accumulatedTokenIds().empty());
    engine->appendAudio(floatBuffer(audio));
    EXPECT_EQ(engine->finish(), "t450");
    const auto words = engine->consumeWordTimings();
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0].word, "t450");
    EXPECT_NEAR(words[0].startTime, 0.8, 1e-9) << "times restart with the stream";
}

TEST_F(StreamingUnifiedTest, AnOverlappingTimingIsPulledBackToTheNextStart) {
    // The greedy joint emits ten tokens on one frame: each earlier one ends where the next starts.
    const fs::path folder = aurivox::testing::assembleFolder(
        unifiedSet(), temp / "greedy",
        {{"parakeet_unified_joint_decision_single_step.mlmodelc", unifiedVariant("joint_greedy")}});
    auto engine = loaded(UnifiedConfig::latency2080ms(), folder);
    engine->appendAudio(floatBuffer(unifiedToneAudio({{0, 1.04}, {300, 0.08}, {0, 1.6}})));
    engine->finish();
    const auto timings = engine->consumeTokenTimings();
    // Fatal, because the checks below index the first ten timings.
    ASSERT_GE(timings.size(), 10u);
    // Compares the first nine timings with the one after them. All start on the same frame, so
    // pulling an end back to the next start leaves a length of zero; the tenth is checked
    // separately because it keeps its full frame.
    for (std::size_t i = 0; i + 1 < 10; ++i) {
        EXPECT_NEAR(timings[i].startTime, 1.04, 1e-9);
        EXPECT_EQ(timings[i].endTime, timings[i].startTime) << i;
    }
    EXPECT_NEAR(timings[9].endTime, timings[9].startTime + 0.08, 1e-9);
}

TEST_F(StreamingUnifiedTest, ModelsAreRequiredAndFailuresAreTyped) {
    StreamingUnifiedAsrManager engine(std::nullopt, UnifiedConfig::latency320ms(), UnifiedEncoderPrecision::int8);
    // With no configuration passed in, the engine falls back to the CPU and the Neural Engine.
    EXPECT_EQ(engine.mlConfiguration().computeUnits, platform::coreml::MLComputeUnits::cpuAndNeuralEngine);
    // 8,000 samples exceed the 5,120 of this preset's first step, so a window is due and the
    // missing models must come to light.
    engine.appendAudio(floatBuffer(std::vector<float>(8000, 0.0f)));
    EXPECT_THROW(engine.processBufferedAudio(), ASRError);
    EXPECT_THROW(engine.finish(), ASRError);
    EXPECT_EQ(engine.keptSampleCount(), 8000u) << "appending needs no models";

    // The replaced file has to be the one loaded() picks for the 320 ms preset at int8, hence
    // 70_2_2 and the _int8 suffix. This encoder loads but fails when it is run.
    const fs::path noOutput = aurivox::testing::assembleFolder(
        unifiedSet(), temp / "no-output",
        {{"parakeet_unified_encoder_streaming_70_2_2_int8.mlmodelc", unifiedVariant("encoder_no_output")}});
    auto faulty = loaded(UnifiedConfig::latency320ms(), noOutput);
    faulty->appendAudio(floatBuffer(std::vector<float>(8000, 0.0f)));
    // A plain try block is used because the message is compared as well as the type. ADD_FAILURE()
    // catches the case where nothing is thrown.
    try {
        faulty->processBufferedAudio();
        ADD_FAILURE() << "no error";
    } catch (const ASRError& error) {
        EXPECT_EQ(std::string(error.what()), "ASR processing failed: Unified encoder failed to produce output");
    }
}

TEST_F(StreamingUnifiedTest, ABrokenInt8EncoderLogsTheFp16Advice) {
    const std::string encoder = "parakeet_unified_encoder_streaming_70_7_7";
    // Both precisions get a broken encoder, so loading fails either way and the advice can depend
    // on nothing but the requested precision.
    const fs::path folder = aurivox::testing::assembleFolder(
        unifiedSet(), temp / "broken",
        {{encoder + "_int8.mlmodelc", unifiedVariant("encoder_broken")}, {encoder + ".mlmodelc", unifiedVariant("encoder_broken")}});
    for (const auto precision : {UnifiedEncoderPrecision::int8, UnifiedEncoderPrecision::fp16}) {
        StreamingUnifiedAsrManager engine(std::nullopt, UnifiedConfig::latency1120ms(), precision);
        // Capturing starts just before the load, and a fresh capture in each round keeps the int8
        // advice from being found in the fp16 log.
        aurivox::testing::LogCapture log;
        EXPECT_ANY_THROW(engine.loadModels(folder));
        const std::string logged = log.release();
        // The search text stops before the underlying error itself, whose wording comes from the
        // model loader.
        const bool advised = logged.find("int8 unified encoder failed to load. On some A-series chips (A16 verified) it "
                                         "cannot build an execution plan on any compute unit even from an intact "
                                         "download \u2014 retry with encoderPrecision: .fp16. Underlying error: ") !=
                             std::string::npos;
        EXPECT_EQ(advised, precision == UnifiedEncoderPrecision::int8) << logged;
    }
}

}  // namespace
