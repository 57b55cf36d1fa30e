/*
 * Runs the Nemotron streaming recognizer on generated model folders in which a tone of a given id
 * decodes to the token with that id. A test builds a folder, sometimes with one network replaced
 * by a variant, loads it, feeds tones and compares text, token times and counters. Audio is
 * buffered and consumed in whole chunks; finish() pads the rest, while reset() clears the stream.
 * Lengths are chosen against the 80 ms encoder frame and the chunk size, so expected times can be
 * worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "NemotronTestSupport.h"
#include "aurivox/shared/ASRError.h"
#include "aurivox/shared/AudioConverterError.h"
#include "aurivox/shared/download/LogCapture.h"
#include "platform/coreml/MLModelError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/JsonError.h"
#include "support/ThrownBy.h"

using namespace aurivox;
using aurivox::testing::Tokens;
using aurivox::testing::expectTokens;
using aurivox::testing::LogCapture;
using aurivox::testing::NemotronEngineTest;
using aurivox::testing::floatBuffer;
using aurivox::testing::nemotronVariant;
using mirelo::testing::thrownBy;
using platform::foundation::FileIO;
namespace fs = std::filesystem;

namespace {

using NemotronEngine = NemotronEngineTest;

// Follows one recognizer from its built-in constants to those of a folder, then shows what a
// missing and an unusable metadata.json do.
TEST_F(NemotronEngine, NamesAndConstantsComeFromTheFolder) {
    StreamingNemotronAsrManager engine;
    EXPECT_EQ(engine.displayName(), "Nemotron 0.6B (2240ms)");
    EXPECT_EQ(engine.config(), NemotronStreamingConfig());
    EXPECT_EQ(engine.mlConfiguration().computeUnits, platform::coreml::MLComputeUnits::cpuAndNeuralEngine);
    EXPECT_TRUE(engine.mlConfiguration().allowLowPrecisionAccumulationOnGPU);
    EXPECT_EQ(engine.requestedChunkSize(), std::nullopt);
    EXPECT_EQ(engine.getPartialTranscript(), "");

    LogCapture log;
    engine.loadModels(folder(560));
    const std::string logged = log.release();
    EXPECT_EQ(engine.displayName(), "Nemotron 0.6B (560ms)");
    // 560 ms at 16 samples per millisecond is 8960 samples.
    EXPECT_EQ(engine.config().chunkSamples(), 8960);
    // The 56 mel frames of the chunk plus 9 cached ones from the chunk before.
    EXPECT_EQ(engine.config().totalMelFrames, 65);
    EXPECT_NE(logged.find("Loaded config: 560ms chunks, 56 mel frames"), std::string::npos) << logged;
    EXPECT_NE(logged.find("Nemotron models loaded successfully (560ms chunks)."), std::string::npos) << logged;
    // This folder has no fused model, and its absence is not reported. The tests below rely on
    // that when they want the separate decoder and joint to run.
    EXPECT_EQ(logged.find("decoder_joint"), std::string::npos) << logged;

    // Without metadata.json a new recognizer keeps the 2240 ms constants.
    const fs::path bare = folder(2240, "bare");
    fs::remove(bare / "metadata.json");
    auto plain = loaded(bare);
    EXPECT_EQ(plain->config(), NemotronStreamingConfig());
    // 0.24 + 0.32 + 1.68 s is 2.24 s, exactly one chunk of the default size. With a 560 ms layout
    // the transcript would look the same, which is why the configuration is compared first.
    feed(*plain, tones({{0, 0.24}, {250, 0.32}, {0, 1.68}}));
    EXPECT_EQ(plain->getPartialTranscript(), "t250");

    // A record nothing can be sized from fails the load and leaves the constants alone.
    const fs::path invalid = folder(560, "invalid");
    FileIO::write(invalid / "metadata.json", R"({"chunk_mel_frames": 0})");
    // The engine already holds the 560 ms constants, so the name checked afterwards shows that a
    // rejected record did not overwrite them.
    const auto error = thrownBy<ASRError>([&] { engine.loadModels(invalid); });
    EXPECT_EQ(std::string(error.what()), "ASR processing failed: Invalid metadata.json: chunk_mel_frames=0");
    EXPECT_EQ(engine.displayName(), "Nemotron 0.6B (560ms)");
}

TEST_F(NemotronEngine, ChunksConsumeTheirSamplesAndFinishDecodesTheRest) {
    // 80000 samples at 2240 ms: two chunks of 35840 run, 8320 stay; finish() runs them with
    // 27520 zeros. The tone at 2.48 s lies at frame 3 of the second chunk, after the first
    // chunk's 28 frames: (28 + 3) × 0.08 s.
    const auto audio = tones({{0, 2.48}, {200, 0.32}, {0, 1.68}, {100, 0.32}, {0, 0.2}});
    // The lengths add up to 5.0 s × 16000. The check guards the sample counts below against
    // rounding in the tone generator.
    ASSERT_EQ(audio.size(), 80000u);
    auto engine = loaded(folder(2240));
    std::vector<std::string> partials;
    engine->setPartialCallback([&](const std::string& text) { partials.push_back(text); });
    feed(*engine, audio);
    EXPECT_EQ(engine->processedChunkCount(), 2);
    EXPECT_EQ(engine->pendingSampleCount(), 8320u);
    expectTokens(engine->getTokenTimings(), {{200, 2.48}});
    EXPECT_EQ(engine->getTokenTimings()[0].token, "\u2581t200");
    // Two chunks ran but the callback came once: the first chunk held silence and added no token.
    EXPECT_EQ(partials, (std::vector<std::string>{"t200"}));

    // The second tone starts at 2.48 + 0.32 + 1.68 = 4.48 s, which is 2 × 2.24 s: frame 0 of the
    // padded third chunk.
    const auto [text, timings] = engine->finishWithTokenTimings();
    EXPECT_EQ(text, "t200 t100");
    expectTokens(timings, {{200, 2.48}, {100, 4.48}});
    EXPECT_EQ(engine->processedChunkCount(), 3);
    EXPECT_EQ(engine->pendingSampleCount(), 0u);
    EXPECT_EQ(partials, (std::vector<std::string>{"t200", "t200 t100"})) << "always the whole transcript";
    EXPECT_TRUE(engine->getTokenTimings().empty());
    EXPECT_EQ(engine->getPartialTranscript(), "");

    // A second finish() has nothing: an empty text and empty timings.
    EXPECT_EQ(engine->finish(), "");
    EXPECT_TRUE(engine->finishWithTokenTimings().second.empty());
    // An empty buffer adds no chunk of zeros, so calling finish() again does not move the stream's
    // clock.
    EXPECT_EQ(engine->processedChunkCount(), 3);

    // finish() right after appending processes every whole chunk before the padded rest.
    auto direct = loaded(folder(2240));
    direct->appendAudio(floatBuffer(audio));
    EXPECT_EQ(direct->finish(), "t200 t100");
    EXPECT_EQ(direct->processedChunkCount(), 3);
}

TEST_F(NemotronEngine, FinishKeepsTheModelStateAndResetStartsAfresh) {
    auto engine = loaded(folder(560));
    // The tone goes on past finish(): it is not emitted again, and times go on.
    feed(*engine, tones({{0, 0.4}, {300, 0.72}}));
    EXPECT_EQ(engine->finish(), "t300");
    EXPECT_EQ(engine->processedChunkCount(), 2);
    // The last token survives finish(), so the continued 300 is taken as a repeat. The new tone
    // starts 0.24 s into a stream that already counts 1.12 s.
    feed(*engine, tones({{300, 0.24}, {350, 0.32}, {0, 0.56}}));
    EXPECT_EQ(engine->getPartialTranscript(), "t350");
    expectTokens(engine->getTokenTimings(), {{350, 1.12 + 0.24}});

    int calls = 0;
    engine->setPartialTranscriptCallback([&](const std::string&) { ++calls; });
    engine->reset();
    EXPECT_EQ(engine->processedChunkCount(), 0);
    EXPECT_EQ(engine->getPartialTranscript(), "");
    EXPECT_EQ(engine->pendingSampleCount(), 0u);
    // The same tone as before finish(): now it is emitted, and at 0.0, because reset() forgot both
    // the last token and the elapsed frames.
    feed(*engine, tones({{300, 0.56}}));
    expectTokens(engine->getTokenTimings(), {{300, 0.0}});
    EXPECT_EQ(calls, 1) << "reset() keeps the callback";

    engine->cleanup();
    EXPECT_EQ(engine->getPartialTranscript(), "");
    EXPECT_THROW(engine->process(floatBuffer(std::vector<float>(100, 0.0f))), ASRError);
    EXPECT_THROW(engine->finish(), ASRError);
    // Loading again after cleanup() is enough to go on; the callback set earlier is still in place
    // and brings the count to 2.
    engine->loadModels(folder(560));
    feed(*engine, tones({{450, 0.56}}));
    EXPECT_EQ(calls, 2);
}

TEST_F(NemotronEngine, UnloadedRecognizersBufferButDoNotProcess) {
    StreamingNemotronAsrManager engine;
    engine.appendAudio(floatBuffer(std::vector<float>(1000, 0.0f)));
    EXPECT_EQ(engine.pendingSampleCount(), 1000u);
    // Processing one buffer, processing what is buffered and finishing must all refuse in the same
    // way.
    for (const auto& call : std::vector<std::function<void()>>{
             [&] { engine.process(floatBuffer({0.5f})); }, [&] { engine.processBufferedAudio(); },
             [&] { engine.finish(); }}) {
        const auto error = thrownBy<ASRError>(call);
        EXPECT_EQ(error.kind(), ASRError::Kind::notInitialized);
    }
    EXPECT_EQ(engine.pendingSampleCount(), 1000u) << "process() refuses before appending";
    // A buffer that cannot be converted fails before anything is appended, so the pending count
    // stays at 1000.
    EXPECT_THROW(engine.appendAudio(aurivox::testing::unconvertibleBuffer()), AudioConverterError);
    EXPECT_EQ(engine.pendingSampleCount(), 1000u);
}

TEST_F(NemotronEngine, TheMelCacheIsZeroAfterAResetAndThenTheLastChunksFrames) {
    // Frame 0 of this encoder lights tone channels from the 9 cached mel columns alone: zero
    // columns light the channel of 100, the log floor of silence none, a tone its own.
    auto engine = loaded(folder(560, "mel_cache", {{"encoder/encoder_int8.mlmodelc", nemotronVariant("encoder_mel_cache")}}));
    // The tone fills the last 0.16 s of the first chunk. The 9 cached columns of 10 ms cover its
    // final 90 ms, so the second chunk reports it at its own frame 0, at 0.56 s. The remaining
    // 1.12 s of silence completes the second and third chunks.
    feed(*engine, tones({{0, 0.40}, {300, 0.16}, {0, 1.12}}));
    expectTokens(engine->getTokenTimings(), {{100, 0.0}, {300, 0.56}});
    feed(*engine, std::vector<float>(8960, 0.0f));
    EXPECT_EQ(engine->getTokenTimings().size(), 2u) << "the cache holds silence now";
    engine->reset();
    // Silence again, but this time the cache was zeroed and lights channel 100. The log floor of
    // real silence did not, so zeros and silence are different inputs to the encoder.
    feed(*engine, std::vector<float>(8960, 0.0f));
    expectTokens(engine->getTokenTimings(), {{100, 0.0}});
}

TEST_F(NemotronEngine, TheCacheLengthIsOneAfterAResetAndFollowsTheEncoder) {
    // The echo encoder lights channel 100 + its cache length on every frame.
    const struct {
        const char* encoder;
        std::vector<int> ids;
    } cases[] = {{"encoder_cache_echo", {101, 102, 103}}, {"encoder_cache_echo_no_len", {101}}};
    // The length starts at 1. An encoder that returns a new length lets it grow to 2 and 3, giving
    // 101, 102, 103. Without that output it stays at 1, and 101 is emitted once because repeats of
    // the last token are dropped.
    for (const auto& c : cases) {
        auto engine = loaded(folder(560, c.encoder, {{"encoder/encoder_int8.mlmodelc", nemotronVariant(c.encoder)}}));
        feed(*engine, std::vector<float>(3 * 8960, 0.0f));
        std::vector<int> ids;
        for (const auto& timing : engine->getTokenTimings()) ids.push_back(timing.tokenId);
        EXPECT_EQ(ids, c.ids) << c.encoder;
        engine->reset();
        // One chunk after the reset gives t101 for both encoders: the length is back at 1.
        feed(*engine, std::vector<float>(8960, 0.0f));
        EXPECT_EQ(engine->getPartialTranscript(), "t101") << c.encoder;
    }
}

// The load runs the encoder once as a probe. Output that is all zero and output that is absent are
// told apart by error text, and neither waits for the first real chunk to show up.
TEST_F(NemotronEngine, AnEncoderThatAnswersZerosFailsTheLoad) {
    StreamingNemotronAsrManager engine;
    const auto zero = thrownBy<ASRError>([&] {
        engine.loadModels(folder(560, "zero", {{"encoder/encoder_int8.mlmodelc", nemotronVariant("encoder_zero")}}));
    });
    EXPECT_EQ(zero.kind(), ASRError::Kind::encoderInstantiationFailed);
    EXPECT_EQ(std::string(zero.what()),
              "Encoder model failed to instantiate: Nemotron int8 encoder returned all-zero output on a "
              "load-time probe \u2014 the encoder model did not load as a working network; re-download or update the "
              "encoder model.");
    const auto none = thrownBy<ASRError>([&] {
        engine.loadModels(folder(560, "none", {{"encoder/encoder_int8.mlmodelc", nemotronVariant("encoder_no_encoded")}}));
    });
    EXPECT_EQ(std::string(none.what()), "ASR processing failed: Encoder probe produced no `encoded` output");
    // A missing model fails with the model layer's error.
    const fs::path missing = folder(560, "missing");
    fs::remove_all(missing / "joint.mlmodelc");
    EXPECT_THROW(engine.loadModels(missing), platform::coreml::MLModelError);
}

TEST_F(NemotronEngine, WithTheFusedModelThePairNeverRuns) {
    const auto audio = tones({{150, 0.32}, {500, 0.24}});
    // A joint without "logits" beside the fused model: only the fused model decodes.
    LogCapture log;
    // The joint has no logits and would fail if it ran, so correct tokens prove that decoding went
    // through the fused model.
    auto fused = loaded(folder(560, "fused", {{"decoder_joint.mlmodelc", nemotronVariant("decoder_joint")},
                                             {"joint.mlmodelc", nemotronVariant("joint_no_logits")}}));
    const std::string logged = log.release();
    EXPECT_NE(logged.find("Loaded fused decoder_joint (B1) \u2014 merged inner-loop path enabled"),
              std::string::npos);
    // 0.32 + 0.24 s is one chunk; the second tone starts at frame 4, hence 0.32 s.
    feed(*fused, audio);
    expectTokens(fused->getTokenTimings(), {{150, 0.0}, {500, 0.32}});

    // Each row breaks one network. The first two folders have no fused model, so the separate pair
    // runs; the third adds a fused model that lacks its logits and is chosen over the intact pair.
    const struct {
        const char* file;
        const char* part;
        const char* message;
    } failures[] = {
        {"joint.mlmodelc", "joint_no_logits", "Joint failed"},
        {"decoder.mlmodelc", "decoder_no_out", "Decoder failed"},
        {"decoder_joint.mlmodelc", "decoder_joint_no_logits", "Fused decoder_joint failed"},
    };
    for (const auto& failure : failures) {
        auto engine = loaded(folder(560, failure.part, {{failure.file, nemotronVariant(failure.part)}}));
        engine->appendAudio(floatBuffer(audio));
        const auto error = thrownBy<ASRError>([&] { engine->processBufferedAudio(); });
        EXPECT_EQ(std::string(error.what()), std::string("ASR processing failed: ") + failure.message);
        // Samples are released after a chunk has decoded. After a failure the audio is still there
        // and the chunk counter has not moved.
        EXPECT_EQ(engine->pendingSampleCount(), audio.size()) << "the chunk stays";
        EXPECT_EQ(engine->processedChunkCount(), 0);
    }
}

TEST_F(NemotronEngine, AFrameGivesAtMostTenTokensAndTiesGoToTheLowestIndex) {
    // A joint without the last-token rule gives a tone's token at every step: ten per frame.
    auto greedy = loaded(folder(560, "greedy", {{"joint.mlmodelc", nemotronVariant("joint_greedy")}}));
    // The tone covers a single 80 ms frame. The joint keeps answering 200 for it, so the limit of
    // ten steps is what ends the frame, and all ten tokens carry time 0.0.
    feed(*greedy, tones({{200, 0.08}, {0, 0.48}}));
    expectTokens(greedy->getTokenTimings(), Tokens(10, {200, 0.0}));

    // Scores of exactly 1 for every tone heard and for blank (the highest id): the token beats
    // the blank, and of two tones the lower id wins.
    auto saturated = loaded(folder(560, "saturated", {{"joint.mlmodelc", nemotronVariant("joint_saturated")}}));
    std::vector<float> both(8960, 0.0f);
    // 1280 samples are one 80 ms frame. Two sines at half amplitude sound together in it, and
    // their sum stays within -1 to 1.
    for (std::size_t n = 0; n < 1280; ++n) {
        const double time = static_cast<double>(n) / 16000;
        both[n] = static_cast<float>(0.5 * std::sin(2 * M_PI * 4000 * time) + 0.5 * std::sin(2 * M_PI * 2000 * time));
    }
    feed(*saturated, both);
    expectTokens(saturated->getTokenTimings(), Tokens(10, {200, 0.0}));
}

TEST_F(NemotronEngine, WithoutATokenizerIdsStillAccumulate) {
    // A load that fails at tokenizer.json keeps its models; a reset makes the state.
    const fs::path broken = folder(560, "broken_tokenizer");
    FileIO::write(broken / "tokenizer.json", "{\"1\": 7}");
    StreamingNemotronAsrManager engine;
    int calls = 0;
    engine.setPartialCallback([&](const std::string&) { ++calls; });
    // The error arises after the networks are loaded. They remain usable, but the decoding state
    // does not exist until reset() creates it.
    EXPECT_THROW(engine.loadModels(broken), platform::foundation::JsonError);
    engine.reset();
    feed(engine, tones({{0, 0.16}, {600, 0.4}}));
    // 0.16 s of silence is two frames, so the time is right even though the token has no text. No
    // text also means no partial callback.
    expectTokens(engine.getTokenTimings(), {{600, 0.16}});
    EXPECT_EQ(engine.getTokenTimings()[0].token, "");
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(engine.getPartialTranscript(), "");
    // finish() has to produce text and therefore refuses without a tokenizer, although processing
    // chunks worked.
    EXPECT_EQ(thrownBy<ASRError>([&] { engine.finish(); }).kind(), ASRError::Kind::notInitialized);
}

TEST_F(NemotronEngine, AnIdWithoutAPieceIsLeftOutOfTheText) {
    auto engine = loaded(folder(1120));
    // 0.16 + 0.16 + 0.8 s is exactly one chunk of 1120 ms.
    feed(*engine, tones({{100, 0.16}, {aurivox::testing::missingToneId, 0.16}, {700, 0.8}}));
    EXPECT_EQ(engine->getPartialTranscript(), "t100 t700");
    ASSERT_EQ(engine->getTokenTimings().size(), 3u);
    // The unknown id keeps its place among the timings with an empty token, so timings and
    // transcript words cannot be matched by position.
    EXPECT_EQ(engine->getTokenTimings()[1].token, "");
    EXPECT_EQ(engine->getTokenTimings()[1].tokenId, aurivox::testing::missingToneId);
}

}  // namespace
