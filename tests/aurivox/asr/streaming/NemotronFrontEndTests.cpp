/*
 * Checks the values that size a Nemotron recognizer: the chunk sizes with their repositories, the
 * mel frames made from samples, and the configuration read from metadata.json. Mel values are held
 * against stored references within a tolerance, while configurations are compared as whole
 * records, so a key that changes the wrong field is noticed. Reading and checking are separate
 * steps: reading keeps a band count of -80 as it stands, and checkUsable refuses it afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "StreamingTestSupport.h"
#include "aurivox/asr/parakeet/streaming/nemotron/NemotronChunkSize.h"
#include "aurivox/asr/parakeet/streaming/nemotron/NemotronMelExtractor.h"
#include "aurivox/asr/parakeet/streaming/nemotron/NemotronStreamingConfig.h"
#include "aurivox/shared/ASRError.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/JsonError.h"
#include "support/TempDir.h"
#include "support/ThrownBy.h"

using aurivox::ASRError;
using aurivox::NemotronChunkSize;
using aurivox::NemotronMelExtractor;
using aurivox::NemotronStreamingConfig;
using aurivox::Repo;
using mirelo::testing::thrownBy;
using platform::foundation::FileIO;

namespace {

TEST(NemotronChunkSize, NamesItsRepositoryAndFolder) {
    // A length that is not listed gives nothing; it is not rounded to the nearest size.
    EXPECT_EQ(NemotronChunkSize::fromRawValue(1000), std::nullopt);
    EXPECT_EQ(NemotronChunkSize::fromRawValue(560), NemotronChunkSize::ms560);
    EXPECT_EQ(NemotronChunkSize(NemotronChunkSize::ms560).subdirectory(), "nemotron_coreml_560ms");
    ASSERT_EQ(NemotronChunkSize::allCases.size(), 3u);
    const struct {
        NemotronChunkSize size;
        int raw;
        Repo repo;
        const char* folder;
    } rows[] = {{NemotronChunkSize::ms2240, 2240, Repo::nemotronStreaming2240, "nemotron-streaming/2240ms"},
                {NemotronChunkSize::ms1120, 1120, Repo::nemotronStreaming1120, "nemotron-streaming/1120ms"},
                {NemotronChunkSize::ms560, 560, Repo::nemotronStreaming560, "nemotron-streaming/560ms"}};
    // Comparing by index also fixes the order of allCases, from the longest chunk to the shortest.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(NemotronChunkSize::allCases[i], rows[i].size);
        EXPECT_EQ(rows[i].size.rawValue(), rows[i].raw);
        EXPECT_EQ(rows[i].size.repo(), rows[i].repo);
        EXPECT_EQ(rows[i].size.repo().folderName(), rows[i].folder);
        EXPECT_EQ(rows[i].size.subdirectory(), "nemotron_coreml_" + std::to_string(rows[i].raw) + "ms");
    }
}

TEST(NemotronMelExtractor, GivesBandMajorFramesAsNumpyDoes) {
    NemotronMelExtractor extractor = NemotronMelExtractor::standard(128);
    EXPECT_EQ(extractor.nMels, 128);
    EXPECT_EQ(extractor.hopLength, 160);
    // The rows fit 1 + (samples + 112) / 160 in whole numbers. 47 samples give 159 / 160 = 0, so
    // one frame; 48 give 160 / 160 = 1, so two; 17920 give 112, so 113.
    const struct {
        std::size_t samples;
        std::int64_t frames;
    } sizes[] = {{35840, 225}, {17920, 113}, {8960, 57}, {1, 1}, {47, 1}, {48, 2}, {208, 3}};
    for (const auto& size : sizes)
        EXPECT_EQ(extractor.melSpectrogram(std::vector<float>(size.samples, 0.1f))->shape(),
                  (std::vector<std::int64_t>{1, 128, size.frames}))
            << size.samples;

    // Each chunk alone: the references are of the window with a previous sample of 0, so a
    // chunk's first sample passes the pre-emphasis unchanged.
    for (const char* name : {"nemotron17920", "nemotron8960", "short", "single"}) {
        const auto reference = aurivox::testing::melReference(name);
        const auto tensor = extractor.melSpectrogram(aurivox::testing::melSamples(reference));
        // Stops here on a mismatch, because the frame count is the stride used to index the tensor
        // below.
        ASSERT_EQ(tensor->shape()[2], reference.frames) << name;
        const auto* values = static_cast<const float*>(tensor->dataPointer());
        double worst = 0;
        // The two layouts differ: the tensor holds all frames of a band together, the reference
        // all bands of a frame. Band 1 of frame 2 is at 2 × 128 + 1 = 257 in the reference, but at
        // one frame count plus 2 in the tensor.
        for (int band = 0; band < 128; ++band)
            for (int frame = 0; frame < reference.frames; ++frame)
                worst = std::max(worst, std::abs(static_cast<double>(values[band * reference.frames + frame]) -
                                                 reference.values[static_cast<std::size_t>(frame * 128 + band)]));
        EXPECT_LT(worst, 2e-3) << name;
    }

    // Nothing gives one frame of zeros, not of the log floor.
    const auto empty = extractor.melSpectrogram({});
    EXPECT_EQ(empty->shape(), (std::vector<std::int64_t>{1, 128, 1}));
    for (std::int64_t i = 0; i < empty->count(); ++i) EXPECT_EQ(empty->value(i), 0.0);
    // Another band count follows the configuration.
    EXPECT_EQ(NemotronMelExtractor::standard(80).melSpectrogram(std::vector<float>(320, 0.0f))->shape(),
              (std::vector<std::int64_t>{1, 80, 3}));
}

class Metadata : public ::testing::Test {
protected:
    // Every call overwrites the same file, so a case sees only its own JSON.
    NemotronStreamingConfig read(const std::string& json) {
        FileIO::write(temp / "metadata.json", json);
        return NemotronStreamingConfig::fromFile(temp / "metadata.json");
    }
    mirelo::testing::TempDir temp;
};

TEST_F(Metadata, MissingOrUnusableKeysFallBackToTheConstantsOfThe1120msModel) {
    // A record built without a file has the 2240 ms values, and its chunk is 224 frames × 160
    // samples = 35840. Reading a file falls back to the 1120 ms values instead, which is why
    // `fallback` differs from this.
    const NemotronStreamingConfig defaults;
    EXPECT_EQ(defaults.chunkMelFrames, 224);
    EXPECT_EQ(defaults.chunkMs, 2240);
    EXPECT_EQ(defaults.totalMelFrames, 233);
    EXPECT_EQ(defaults.chunkSamples(), 35840);

    NemotronStreamingConfig fallback;
    fallback.chunkMelFrames = 112;
    fallback.chunkMs = 1120;
    fallback.totalMelFrames = 121;
    const auto with = [&](auto change) {
        NemotronStreamingConfig expected = fallback;
        change(expected);
        return expected;
    };
    // Keys fall back one by one, so a bad value does not spoil its neighbours. A whole number
    // written as 2240.0 is taken; 2.5, 1e20, text, true and null are not. A shape with one
    // unusable element is dropped entirely, but its length is not checked, and unknown keys are
    // ignored.
    const struct {
        const char* json;
        NemotronStreamingConfig expected;
    } cases[] = {
        {"{}", fallback},
        {R"({"chunk_mel_frames": 56})", with([](auto& c) { c.chunkMelFrames = 56; })},
        {R"({"chunk_ms": "2240"})", fallback},
        {R"({"chunk_ms": 2240.0, "blank_idx": 2.5, "vocab_size": 4096})",
         with([](auto& c) { c.chunkMs = 2240; c.vocabSize = 4096; })},
        {R"({"total_mel_frames": 1e20, "mel_features": -80, "decoder_layers": true, "sample_rate": null})",
         with([](auto& c) { c.melFeatures = -80; })},
        {R"({"cache_time_shape": [1, 24, "x", 8], "cache_channel_shape": [2, 3]})",
         with([](auto& c) { c.cacheChannelShape = {2, 3}; })},
        {R"({"cache_channel_shape": 5, "cache_time_shape": [1.0, 4]})", with([](auto& c) { c.cacheTimeShape = {1, 4}; })},
        {R"({"sample_rate": 8000, "mel_features": 80, "chunk_mel_frames": 56, "chunk_ms": 560, "pre_encode_cache": 4,
            "total_mel_frames": 60, "vocab_size": 512, "blank_idx": 512, "encoder_dim": 512, "decoder_hidden": 320,
            "decoder_layers": 1, "cache_channel_shape": [1, 2, 3, 4], "cache_time_shape": [5, 6], "other": 1})",
         NemotronStreamingConfig{8000, 80, 56, 560, 4, 60, 512, 512, 512, 320, 1, {1, 2, 3, 4}, {5, 6}}},
    };
    for (const auto& c : cases) EXPECT_EQ(read(c.json), c.expected) << c.json;
    // The sample count follows the mel frames, not chunk_ms: 56 × 160 = 8960 although chunkMs is
    // still 1120 here.
    EXPECT_EQ(read(R"({"chunk_mel_frames": 56})").chunkSamples(), 8960);
    EXPECT_EQ(read("{}").chunkSamples(), 17920);
}

TEST_F(Metadata, UnreadableFilesThrow) {
    // Three failures keep three types: valid JSON that is no object, JSON that breaks off, and a
    // file that is not there.
    const auto notObject = thrownBy<ASRError>([&] { read("[1, 2]"); });
    EXPECT_EQ(std::string(notObject.what()), "ASR processing failed: Invalid metadata.json format");
    EXPECT_THROW(read("{\"chunk_ms\":"), platform::foundation::JsonError);
    EXPECT_THROW(NemotronStreamingConfig::fromFile(temp / "missing.json"), platform::foundation::FileError);
}

TEST(NemotronStreamingConfig, ARecordThatCannotSizeARecognizerIsRefused) {
    const auto with = [](auto change) {
        NemotronStreamingConfig config;
        change(config);
        return config;
    };
    // These two calls pass by not throwing. A pre-encode cache of 0 is usable, while -1 is refused
    // below.
    NemotronStreamingConfig().checkUsable();
    with([](auto& c) { c.preEncodeCache = 0; }).checkUsable();
    // Each row spoils one field of a usable record, so the message can only be about that field.
    // It names the JSON key, not the member. Zero, negative and oversized values are covered, as
    // is an empty shape; 1 << 20 is 1048576, and two such dimensions would ask for 2^40 elements.
    const struct {
        NemotronStreamingConfig config;
        const char* message;
    } cases[] = {
        {with([](auto& c) { c.chunkMelFrames = 0; }), "chunk_mel_frames=0"},
        {with([](auto& c) { c.chunkMelFrames = 20000000; }), "chunk_mel_frames=20000000"},
        {with([](auto& c) { c.melFeatures = -80; }), "mel_features=-80"},
        {with([](auto& c) { c.melFeatures = 2000000; }), "mel_features=2000000"},
        {with([](auto& c) { c.preEncodeCache = -1; }), "pre_encode_cache=-1"},
        {with([](auto& c) { c.totalMelFrames = 0; }), "total_mel_frames=0"},
        {with([](auto& c) { c.decoderLayers = 0; }), "decoder_layers=0"},
        {with([](auto& c) { c.decoderHidden = -640; }), "decoder_hidden=-640"},
        {with([](auto& c) { c.cacheChannelShape = {}; }), "cache_channel_shape=[]"},
        {with([](auto& c) { c.cacheChannelShape = {1, 0, 70}; }), "cache_channel_shape=[1, 0, 70]"},
        {with([](auto& c) { c.cacheTimeShape = {1 << 20, 1 << 20}; }), "cache_time_shape=[1048576, 1048576]"},
    };
    for (const auto& c : cases) {
        const auto error = thrownBy<ASRError>([&] { c.config.checkUsable(); });
        EXPECT_EQ(std::string(error.what()), std::string("ASR processing failed: Invalid metadata.json: ") + c.message);
    }
}

}  // namespace
