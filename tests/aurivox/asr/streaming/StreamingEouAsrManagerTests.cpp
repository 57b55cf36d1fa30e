/*
 * Exercises StreamingEouAsrManager from its chunk table up to threaded use, mostly with synthetic
 * tones whose ids show up in the transcript as words such as "t100". Audio is appended to a
 * pending buffer; processing runs each whole chunk and then drops only one shift of samples, and
 * finish() pads and runs what is left. Many checks rest on the resulting balance: processed chunks
 * times the shift, plus the pending samples, equals the samples appended since the last reset or
 * load, as long as finish() has not padded. Failures are provoked by assembling model folders in
 * which one model is replaced by a variant.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "EouTestSupport.h"
#include "aurivox/asr/parakeet/streaming/RnntDecoderError.h"
#include "aurivox/shared/ASRError.h"
#include "aurivox/shared/AudioConverter.h"
#include "aurivox/shared/AudioConverterError.h"
#include "aurivox/shared/download/LogCapture.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "support/AudioTools.h"
#include "support/ThrownBy.h"

using namespace aurivox;
using aurivox::testing::EouEngineTest;
using aurivox::testing::LogCapture;
using aurivox::testing::ToneSegment;
using aurivox::testing::eouVariant;
using aurivox::testing::eouSet;
using aurivox::testing::floatBuffer;
using mirelo::testing::thrownBy;
namespace fs = std::filesystem;

namespace {

// The rows also fit each other: valid output frames times frame length is the shift. For ms160
// that is 2 × 40 = 80 ms, or 1280 samples at 16 kHz; for ms320 it is 4 × 80 = 320 ms, or 5120
// samples. The ms320 variant is named after its shift, while its chunk lasts 10080 / 16 = 630 ms,
// the figure in its display name.
TEST(StreamingChunkSize, DescribesTheThreeVariants) {
    const struct {
        StreamingChunkSize size;
        int chunk, mel, ms;
        const char* folder;
        int valid, preCache, shift, frameMs;
        Repo repo;
        const char* name;
    } rows[] = {
        {StreamingChunkSize::ms160, 2560, 17, 160, "160ms", 2, 16, 1280, 40, Repo::parakeetEou160,
         "Parakeet EOU 120M (160ms)"},
        {StreamingChunkSize::ms320, 10080, 64, 630, "320ms", 4, 9, 5120, 80, Repo::parakeetEou320,
         "Parakeet EOU 120M (630ms)"},
        {StreamingChunkSize::ms1280, 20480, 129, 1280, "1280ms", 16, 16, 20480, 80, Repo::parakeetEou1280,
         "Parakeet EOU 120M (1280ms)"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.size.chunkSamples(), row.chunk);
        EXPECT_EQ(row.size.melFrames(), row.mel);
        // Integer division matters here: for 2560 samples, 2672 / 160 gives 16, plus 1 is 17; for
        // 10080, 10192 / 160 gives 63, plus 1 is 64.
        EXPECT_EQ(row.size.melFrames(), (row.chunk + 512 - 400) / 160 + 1);
        EXPECT_EQ(row.size.durationMs(), row.ms);
        EXPECT_EQ(row.size.modelSubdirectory(), row.folder);
        EXPECT_EQ(row.size.validOutputLen(), row.valid);
        EXPECT_EQ(row.size.preCacheSize(), row.preCache);
        EXPECT_EQ(row.size.shiftSamples(), row.shift);
        EXPECT_EQ(row.size.frameDurationMs(), row.frameMs);
        EXPECT_EQ(row.size.repo(), row.repo);
        // No models are loaded, so the display name has to come from the chunk size alone.
        const StreamingEouAsrManager engine({}, row.size, 1280, false);
        EXPECT_EQ(engine.displayName(), row.name);
    }
}

using EouEngine = EouEngineTest;

TEST_F(EouEngine, WholeChunksRunAtTheirShiftAndTheFrontEndMatchesNumpy) {
    // 4000 samples at 160 ms: chunks 0..2559 and 1280..3839 run, 1440 samples stay; finish()
    // runs them padded with zeros. Each chunk's features are numpy's, pre-emphasis started
    // afresh in each chunk.
    auto engine = loaded(StreamingChunkSize::ms160, 1280, true);
    std::vector<float> samples(aurivox::testing::melSignal().begin(), aurivox::testing::melSignal().begin() + 4000);
    feed(*engine, samples);
    EXPECT_EQ(engine->processedChunkCount(), 2);
    // Each chunk drops 1280 samples, not the 2560 it reads: 4000 − 2 × 1280 = 1440.
    EXPECT_EQ(engine->pendingSampleCount(), 1440u);
    engine->finish();
    EXPECT_EQ(engine->processedChunkCount(), 3);
    EXPECT_EQ(engine->pendingSampleCount(), 0u);

    // Taken after finish(), which must therefore leave the kept features in place, including those
    // of the padded chunk.
    engine->saveDebugFeatures(temp / "features.json");
    const auto dump = platform::foundation::JsonText::parse(platform::foundation::FileIO::read(temp / "features.json"));
    ASSERT_EQ(dump.at("count").get<int>(), 3 * 128 * 17);
    const auto& features = dump.at("mel_features");
    ASSERT_EQ(features.size(), 6528u);
    int chunk = 0;
    for (const char* name : {"eou160_0", "eou160_1", "eou160_2"}) {
        const auto reference = aurivox::testing::melReference(name);
        ASSERT_EQ(reference.frames, 17);
        double worst = 0;
        for (int band = 0; band < 128; ++band)
            for (int frame = 0; frame < 17; ++frame) {
                // The dump holds chunk after chunk, each band by band, while the reference is laid
                // out frame by frame, so the two indexes are transposed. Chunk 1, band 2, frame 3
                // is entry 2176 + 34 + 3 = 2213 in the dump and entry 3 × 128 + 2 = 386 in its own
                // reference.
                const double ours = features[static_cast<std::size_t>(chunk * 128 * 17 + band * 17 + frame)].get<double>();
                worst = std::max(worst, std::abs(ours - reference.values[static_cast<std::size_t>(frame * 128 + band)]));
            }
        EXPECT_LT(worst, 2e-3) << name;
        ++chunk;
    }
}

TEST_F(EouEngine, AFailingChunkLeavesTheBufferAndTheCounters) {
    const std::vector<float> samples(4000, 0.0f);
    // Not loaded: nothing runs while less than a chunk is pending, then the chunk is refused.
    auto engine = make(StreamingChunkSize::ms160);
    EXPECT_EQ(engine->getPartialTranscript(), "");
    // 2000 samples are short of the 2560 a chunk needs, so the absence of models goes unnoticed
    // and the call returns the empty transcript.
    EXPECT_EQ(engine->process(floatBuffer(std::vector<float>(2000, 0.1f))), "");
    EXPECT_EQ(engine->pendingSampleCount(), 2000u);
    engine->appendAudio(floatBuffer(samples));
    const auto notLoaded = thrownBy<ASRError>([&] { engine->processBufferedAudio(); });
    EXPECT_EQ(notLoaded.kind(), ASRError::Kind::notInitialized);
    EXPECT_EQ(std::string(notLoaded.what()), "AsrManager not initialized. Call initialize() first.");
    // All 2000 + 4000 samples are still there: a chunk's samples are dropped only once it has
    // succeeded, so the caller can try again.
    EXPECT_EQ(engine->pendingSampleCount(), 6000u);
    EXPECT_EQ(engine->processedChunkCount(), 0);

    // An encoder without "encoded_output".
    const fs::path folder = aurivox::testing::assembleFolder(eouSet("160ms"), temp / "no_output",
                                                    {{"streaming_encoder.mlmodelc", eouVariant("encoder_no_output")}});
    engine->loadModels(folder);
    EXPECT_EQ(engine->pendingSampleCount(), 0u) << "loading empties the pending samples";
    engine->appendAudio(floatBuffer(samples));
    const auto missing = thrownBy<ASRError>([&] { engine->processBufferedAudio(); });
    EXPECT_EQ(std::string(missing.what()), "ASR processing failed: Missing encoder output");
    EXPECT_EQ(engine->pendingSampleCount(), 4000u);
    EXPECT_EQ(engine->processedChunkCount(), 0);
    // finish() meets the same failure on its first chunk, which is a whole one, so the buffer is
    // neither shortened nor padded.
    EXPECT_THROW(engine->finish(), ASRError);
    EXPECT_EQ(engine->pendingSampleCount(), 4000u);

    // A conversion failure appends nothing.
    EXPECT_THROW(engine->appendAudio(aurivox::testing::unconvertibleBuffer()), AudioConverterError);
    EXPECT_EQ(engine->pendingSampleCount(), 4000u);
}

TEST_F(EouEngine, FinishProcessesEverythingPending) {
    // 100 samples: one chunk of them and zeros.
    auto engine = loaded(StreamingChunkSize::ms160);
    engine->appendAudio(floatBuffer(std::vector<float>(100, 0.0f)));
    // Silence decodes to no token, so the text is empty although a chunk did run; the counter is
    // what proves it.
    EXPECT_EQ(engine->finish(), "");
    EXPECT_EQ(engine->processedChunkCount(), 1);
    EXPECT_EQ(engine->pendingSampleCount(), 0u);

    // Three windows pending at once: every whole chunk runs at its shift, then the rest, so
    // the tones at the end are decoded too.
    auto fresh = loaded(StreamingChunkSize::ms160);
    // Six segments of 0.08 s make 7680 samples. Whole chunks start at 0, 1280, 2560, 3840 and
    // 5120, which is five; the 1280 samples left are padded into the sixth. The last tone begins
    // at sample 6400, exactly where that sixth chunk starts.
    fresh->appendAudio(floatBuffer(tones({{100, 0.08}, {0, 0.08}, {150, 0.08}, {0, 0.08}, {200, 0.08}, {250, 0.08}})));
    EXPECT_EQ(fresh->pendingSampleCount(), 3u * 2560u);
    EXPECT_EQ(fresh->finish(), "t100 t150 t200 t250");
    EXPECT_EQ(fresh->processedChunkCount(), 6);
}

TEST_F(EouEngine, TokensCarryTheirPiecesAndTimes) {
    // Tones at 80 ms frames of the 320 ms variant: chunk 1's first token, at its frame 1, is at
    // (4 + 1) × 80 = 400 ms. The tone of id 650 has no piece.
    auto engine = loaded(StreamingChunkSize::ms320);
    std::vector<std::string> partials;
    engine->setPartialCallback([&](const std::string& text) { partials.push_back(text); });
    // The tones start at 0.4, 0.56 and 0.72 s, which are the three times expected below. The first
    // two fall into chunk 1 (320 to 640 ms) and the third into chunk 2, hence two callbacks for
    // three tokens.
    feed(*engine, tones({{0, 0.4}, {100, 0.16}, {aurivox::testing::missingToneId, 0.16}, {150, 0.16}, {0, 0.8}}));
    EXPECT_EQ(engine->getTokenTimestampsMs(), (std::vector<std::int64_t>{400, 560, 720}));
    // A token without a piece keeps its place here under its id, so this list stays parallel to
    // the timestamps, while the transcript leaves it out.
    EXPECT_EQ(engine->getRawTokenStrings(),
              (std::vector<std::string>{"\u2581t100", "<id:650>", "\u2581t150"}));
    EXPECT_EQ(engine->getPartialTranscript(), "t100 t150");
    // One call per chunk that decoded tokens, each with the whole transcript.
    EXPECT_EQ(partials, (std::vector<std::string>{"t100", "t100 t150"}));

    // finish() hands out the text and clears the token lists; times go on from the stream's
    // position, and only reset() starts them at 0 again.
    EXPECT_EQ(engine->finish(), "t100 t150");
    EXPECT_TRUE(engine->getTokenTimestampsMs().empty());
    EXPECT_TRUE(engine->getRawTokenStrings().empty());
    EXPECT_TRUE(engine->getEouTimestampsMs().empty());
    EXPECT_EQ(engine->getPartialTranscript(), "");
    // With nothing pending and the tokens already handed out, a second finish() returns an empty
    // text and runs no chunk.
    EXPECT_EQ(engine->finish(), "");
    const std::int64_t chunks = engine->processedChunkCount();
    feed(*engine, tones({{200, 0.32}, {0, 0.64}}));
    ASSERT_EQ(engine->getTokenTimestampsMs().size(), 1u);
    // The tone opens the new audio, so its time is the stream position itself. Four whole chunks
    // and the padded one have run by then, which puts it at 5 × 320 = 1600 ms.
    EXPECT_EQ(engine->getTokenTimestampsMs()[0], chunks * 320);

    // 5120 samples are still pending at this point. If reset() kept them, the next tone would land
    // one shift later, at 320 ms instead of 0.
    engine->reset();
    EXPECT_EQ(engine->processedChunkCount(), 0);
    EXPECT_EQ(engine->getPartialTranscript(), "");
    feed(*engine, tones({{200, 0.32}, {0, 0.64}}));
    EXPECT_EQ(engine->getTokenTimestampsMs(), (std::vector<std::int64_t>{0}));
    EXPECT_EQ(partials.back(), "t200") << "reset() keeps the callback";
}

TEST_F(EouEngine, CleanupReleasesTheModelsAndKeepsTheCallbacks) {
    auto engine = loaded(StreamingChunkSize::ms1280);
    int calls = 0;
    engine->setPartialTranscriptCallback([&](const std::string&) { ++calls; });
    engine->cleanup();
    EXPECT_EQ(engine->getPartialTranscript(), "");
    // One full chunk, since with less pending neither call would reach the released models in the
    // same way.
    engine->appendAudio(floatBuffer(std::vector<float>(20480, 0.0f)));
    EXPECT_THROW(engine->processBufferedAudio(), ASRError);
    EXPECT_THROW(engine->finish(), ASRError);
    // Clears the chunk that could not run; after this the same object is loaded again and must
    // work like a new one.
    engine->reset();
    engine->loadModels(eouSet("1280ms"));
    feed(*engine, tones({{300, 1.28}}));
    EXPECT_EQ(engine->getPartialTranscript(), "t300");
    // 1.28 s is 20480 samples, exactly one chunk, so one call is expected. It also shows that the
    // callback outlived cleanup(), reset() and the second load.
    EXPECT_EQ(calls, 1);
}

// The broken joint makes the chosen path visible: a transcript means the fused model ran, an error
// about "token_id" means the separate decoder and joint did. Values such as "true", an empty
// string or "1 " with a trailing space must leave the switch off.
TEST_F(EouEngine, TheFusedModelRunsOnlyWhenTheSwitchIsExactlyOne) {
    // Beside a joint without "token_id", only the fused model can decode.
    const fs::path folder = aurivox::testing::assembleFolder(eouSet("160ms"), temp / "fused",
                                                    {{"joint_decision.mlmodelc", eouVariant("joint_no_token")}});
    const auto audio = tones({{350, 0.16}, {0, 0.16}});
    const std::vector<std::optional<std::string>> values{"1", "true", "", "1 ", std::nullopt};
    // Every value gets a new engine, made after the variable is set, so no earlier choice carries
    // over from one round to the next.
    for (const auto& value : values) {
        if (value)
            environment.set("AURI_EOU_FUSED", *value);
        else
            environment.unset("AURI_EOU_FUSED");
        auto engine = make(StreamingChunkSize::ms160);
        // Captures only the load, because the choice of path is made and logged there, not when
        // audio is processed.
        LogCapture log;
        engine->loadModels(folder);
        const std::string logged = log.release();
        engine->appendAudio(floatBuffer(audio));
        // An unset optional compares unequal to "1", so the unset case goes to the else branch
        // without a separate test.
        if (value == "1") {
            engine->processBufferedAudio();
            EXPECT_EQ(engine->getPartialTranscript(), "t350");
            EXPECT_NE(logged.find("AURI_EOU_FUSED=1: using fused decoder+joint_decision (1 dispatch per RNNT step)"),
                      std::string::npos);
        } else {
            const auto error = thrownBy<RnntDecoderError>([&] { engine->processBufferedAudio(); });
            EXPECT_EQ(error.name(), "token_id") << value.value_or("(unset)");
            EXPECT_EQ(logged.find("AURI_EOU_FUSED"), std::string::npos) << value.value_or("(unset)");
        }
    }

    // Switched on without the fused model: a warning, and the two models decode.
    environment.set("AURI_EOU_FUSED", "1");
    const fs::path plain = aurivox::testing::assembleFolder(eouSet("160ms"), temp / "plain");
    // The joint is the regular one in this folder, so falling back to the two separate models can
    // succeed and yield the same text.
    fs::remove_all(plain / "decoder_joint_decision_fused.mlmodelc");
    auto engine = make(StreamingChunkSize::ms160);
    LogCapture log;
    engine->loadModels(plain);
    EXPECT_NE(log.release().find("[WARN] [Aurivox.StreamingEOU] AURI_EOU_FUSED=1 set but "
                                 "decoder_joint_decision_fused.mlmodelc not found in " +
                                 plain.string() + "; using reference decoder+joint path"),
              std::string::npos);
    feed(*engine, audio);
    EXPECT_EQ(engine->getPartialTranscript(), "t350");
}

TEST_F(EouEngine, OnlyTheCachesTheEncoderAnswersAreReplaced) {
    // The echo encoder lights channel 100 + its cache length: the length it is handed grows
    // by one per chunk while the encoder answers it, and stays without that output.
    const struct {
        const char* encoder;
        std::vector<std::int64_t> timestampsMs;
        const char* text;
    } cases[] = {
        {"encoder_echo", {0, 80, 160, 240}, "t100 t101 t102 t103"},
        {"encoder_echo_no_len", {0}, "t100"},
    };
    for (const auto& c : cases) {
        const fs::path folder = aurivox::testing::assembleFolder(eouSet("160ms"), temp / c.encoder,
                                                        {{"streaming_encoder.mlmodelc", eouVariant(c.encoder)}});
        auto engine = make(StreamingChunkSize::ms160);
        engine->loadModels(folder);
        // 6400 samples give (6400 − 2560) / 1280 + 1 = 4 chunks, each 80 ms after the one before.
        // With the length answered, they light channels 100 to 103 and give four tokens; without
        // it all four light channel 100 and only the first gives a token.
        feed(*engine, std::vector<float>(5 * 1280, 0.0f));
        EXPECT_EQ(engine->getTokenTimestampsMs(), c.timestampsMs) << c.encoder;
        EXPECT_EQ(engine->getPartialTranscript(), c.text) << c.encoder;
        // A reset zeroes the caches again.
        engine->reset();
        // Exactly one chunk, so the text shows the cache length that the first chunk after the
        // reset was handed: "t100" means 0.
        feed(*engine, std::vector<float>(2560, 0.0f));
        EXPECT_EQ(engine->getPartialTranscript(), "t100") << c.encoder;
    }
}

TEST_F(EouEngine, SpeechAt48kHzArrivesThroughBuffers) {
    // The alsa-utils recording at its own rate with a tone of 3000 Hz mixed in from 0.4 s to
    // 0.8 s, in 0.1 s buffers processed one by one: the speech lights no tone band, the tone
    // comes through the rate conversion at its time.
    auto speech = mirelo::testing::AudioTools::decodeFirstChannel(mirelo::testing::AudioTools::speech(), 48000);
    ASSERT_GT(speech.size(), 48000u);
    // Samples 19200 to 38399 at 48 kHz are 0.4 s up to 0.8 s; the tone is added to the speech, not
    // put in its place.
    for (std::size_t n = 19200; n < 38400; ++n)
        speech[n] += 0.5f * static_cast<float>(std::sin(2 * M_PI * 3000.0 * static_cast<double>(n) / 48000));
    auto engine = loaded(StreamingChunkSize::ms160);
    std::vector<std::string> partials;
    engine->setPartialCallback([&](const std::string& text) { partials.push_back(text); });
    const AudioConverter converter;
    std::size_t converted = 0;
    for (std::size_t at = 0; at < speech.size(); at += 4800) {
        const std::vector<float> piece(speech.begin() + static_cast<std::ptrdiff_t>(at),
                                       speech.begin() + static_cast<std::ptrdiff_t>(std::min(speech.size(), at + 4800)));
        // Converts each piece a second time outside the engine, only to learn how many samples the
        // engine should have received. This works because both convert buffer by buffer, so any
        // rounding at the edges is the same.
        converted += converter.resampleBuffer(floatBuffer(piece, 48000)).size();
        engine->appendAudio(floatBuffer(piece, 48000));
        engine->processBufferedAudio();
        engine->appendAudio(floatBuffer({}, 48000));  // an empty buffer adds nothing
    }
    EXPECT_NEAR(static_cast<double>(converted), speech.size() / 3.0, 40.0);
    // No sample may be lost or counted twice between buffers: each chunk accounts for its shift of
    // 1280, and the rest must still be pending.
    EXPECT_EQ(static_cast<std::size_t>(engine->processedChunkCount()) * 1280 + engine->pendingSampleCount(), converted);
    EXPECT_LT(engine->pendingSampleCount(), 2560u);
    EXPECT_EQ(partials, (std::vector<std::string>{"t300"}));
    const auto times = engine->getTokenTimestampsMs();
    ASSERT_EQ(times.size(), 1u);
    EXPECT_GE(times[0], 400);
    // One 40 ms frame of leeway after the tone's start at 400 ms, since times come in whole
    // encoder frames.
    EXPECT_LE(times[0], 440);
    EXPECT_EQ(engine->finish(), "t300");
}

TEST_F(EouEngine, CallsFromSeveralThreadsRunOneAtATime) {
    // Four threads append and process buffers at once: every sample is counted once, every
    // chunk once, and the callback sees the transcript grow in order.
    auto engine = loaded(StreamingChunkSize::ms160);
    std::vector<std::size_t> lengths;
    engine->setPartialCallback([&](const std::string& text) { lengths.push_back(text.size()); });
    const auto tone = tones({{200, 0.08}, {0, 0.08}});
    {
        // The inner block ends the life of the jthreads, which joins them, so the counters below
        // are read after all work is done.
        std::vector<std::jthread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&] {
                // Appending and processing are separate calls, so another thread may append or
                // process in between. The totals must come out the same whichever thread ends up
                // running a chunk.
                for (int i = 0; i < 10; ++i) {
                    engine->appendAudio(floatBuffer(std::vector<float>(1000, 0.0f)));
                    engine->processBufferedAudio();
                    (void)engine->getTokenTimestampsMs();
                }
            });
    }
    EXPECT_EQ(static_cast<std::size_t>(engine->processedChunkCount()) * 1280 + engine->pendingSampleCount(), 40000u);
    // 37440 / 1280 gives 29, plus 1 is 30 chunks, which leaves 40000 − 30 × 1280 = 1600 samples
    // pending.
    EXPECT_EQ(engine->processedChunkCount(), (40000 - 2560) / 1280 + 1);
    feed(*engine, tone);
    // The silence from the threads caused no callback, so the only entry is the length of "t200".
    // The tone is decoded behind the 1600 samples left over from them.
    EXPECT_EQ(lengths, (std::vector<std::size_t>{4}));
}

TEST_F(EouEngine, SilenceAndFeatureDumps) {
    auto engine = make(StreamingChunkSize::ms160);
    // Works without loaded models, since silence is only queued: 0.5 s at 16 kHz is 8000 samples.
    engine->injectSilence(0.5);
    EXPECT_EQ(engine->pendingSampleCount(), 8000u);
    // Zero, negative and non-finite durations add nothing and raise no error. NaN and infinity
    // have to be caught before the conversion to a sample count, which is undefined for them in
    // C++.
    engine->injectSilence(0.0);
    engine->injectSilence(-1.0);
    engine->injectSilence(std::numeric_limits<double>::quiet_NaN());
    engine->injectSilence(std::numeric_limits<double>::infinity());
    EXPECT_EQ(engine->pendingSampleCount(), 8000u);
    // A fraction of a sample is not queued: 1.44 becomes 1.
    engine->injectSilence(0.00009);  // 1.44 samples
    EXPECT_EQ(engine->pendingSampleCount(), 8001u);

    // Feature keeping off: an empty dump.
    LogCapture log;
    engine->saveDebugFeatures(temp / "dump.json");
    const std::string logged = log.release();
    const auto dump = platform::foundation::JsonText::parse(platform::foundation::FileIO::read(temp / "dump.json"));
    // Even with nothing kept, the file is complete JSON with both keys, so a reader needs no
    // special case.
    EXPECT_EQ(dump, platform::foundation::Json({{"count", 0}, {"mel_features", platform::foundation::Json::array()}}));
    EXPECT_NE(platform::foundation::FileIO::read(temp / "dump.json").find("\n  \"count\": 0"), std::string::npos)
        << "pretty-printed";
    EXPECT_NE(logged.find("Dumped 0 features to " + (temp / "dump.json").string()), std::string::npos);
    // The parent folder does not exist; the dump does not create it and reports the failure by
    // throwing.
    EXPECT_THROW(engine->saveDebugFeatures(temp / "missing" / "dump.json"), std::exception);

    // Kept features go with reset().
    auto keeping = loaded(StreamingChunkSize::ms160, 1280, true);
    // One chunk leaves 128 × 17 = 2176 values behind, so the count of 0 below is the work of
    // reset().
    feed(*keeping, std::vector<float>(2560, 0.0f));
    keeping->reset();
    keeping->saveDebugFeatures(temp / "after_reset.json");
    EXPECT_EQ(platform::foundation::JsonText::parse(platform::foundation::FileIO::read(temp / "after_reset.json"))
                  .at("count"),
              0);
}

}  // namespace
