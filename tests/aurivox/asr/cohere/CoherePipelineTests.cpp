/*
 * Runs the recogniser from files on disk to final text. Loading comes first, with its failures for
 * decoder and vocabulary; then one window passes through features, encoder, decoder and text, and
 * long audio through overlapping windows whose ids are merged. The generated models turn the
 * number of valid frames into ids, so each expected list can be computed from the sample count.
 * The merge and the conversion to text are also tested alone, with small tables. The loaded models
 * are shared by the tests of one suite, while each test has its own pipeline.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../OfflineAsrTestSupport.h"
#include "aurivox/asr/cohere/CohereAsrError.h"
#include "aurivox/asr/cohere/CoherePipeline.h"
#include "platform/foundation/FileIO.h"
#include "support/TempDir.h"
#include "support/ThrownBy.h"

using namespace aurivox;
using platform::coreml::MLComputeUnits;
using CohereLanguage = CohereAsrConfig::Language;
using Variant = CoherePipeline::DecoderVariant;

namespace {

namespace fs = std::filesystem;
using Ids = std::vector<int>;

// Without a folder this is the root, which holds the encoder and the vocabulary; the named folders
// hold variants of single models.
fs::path cohere(const std::string& folder = "") { return folder.empty() ? aurivox::testing::cohereData() : aurivox::testing::cohereData() / folder; }

std::shared_ptr<const CohereMelSpectrogram> frontEnd() {
    return std::make_shared<const CohereMelSpectrogram>(
        CohereMelSpectrogram::Config(16000, 400, 160, 128, 0.0f, 8000.0f, 0.97f, 2.0f, 5.9604645e-8f, 1e-5f));
}

Ids counting(int from, int count) {
    Ids ids;
    for (int i = 0; i < count; ++i) ids.push_back(from + i);
    return ids;
}

// The encoder folder is always the good one, so a failure comes from the decoder or the vocabulary
// that the caller passes.
CohereAsrError loadFailure(const fs::path& decoderDir, Variant variant, const fs::path& vocabDir = cohere()) {
    return mirelo::testing::thrownBy<CohereAsrError>(
        [&] { CoherePipeline::loadModels(cohere(), decoderDir, vocabDir, variant, MLComputeUnits::cpuOnly); });
}

TEST(CoherePipelineLoading, NamesTheMissingOrUnfitDecoder) {
    mirelo::testing::TempDir empty;
    const auto missing = loadFailure(empty.path(), Variant::v2);
    EXPECT_EQ(missing.errorCase(), CohereAsrError::Case::modelNotFound);
    const std::string path = (empty.path() / "cohere_decoder_cache_external_v2.mlmodelc").string();
    EXPECT_EQ(missing.what(), "Model not found: Decoder not found at " + path + " (variant: v2).");
    // text() is the message without the "Model not found: " that what() puts in front.
    EXPECT_EQ(loadFailure(empty.path(), Variant::v1).text(),
              "Decoder not found at " + (empty.path() / "cohere_decoder_cache_external.mlmodelc").string() +
                  " (variant: v1).");

    // This decoder file exists but has no k_cache_0 input. The check belongs to loading, so the
    // mistake shows before any audio is processed.
    const auto plain = loadFailure(cohere("not_cache_external"), Variant::v2);
    EXPECT_EQ(plain.errorCase(), CohereAsrError::Case::decodingFailed);
    EXPECT_EQ(plain.what(), "Decoding failed: Decoder at " +
                                (cohere("not_cache_external") / "cohere_decoder_cache_external_v2.mlmodelc").string() +
                                " is not cache-external (missing k_cache_0).");
}

TEST(CoherePipelineLoading, TheVocabularyIsAnObjectOfTextsByDecimalId) {
    mirelo::testing::TempDir temp;
    // A list, a value that is no string and a bare string are each refused; one bad value rejects
    // the whole vocabulary.
    for (const char* text : {R"(["a", "b"])", R"({"1": "a", "2": 3})", R"("text")"}) {
        platform::foundation::FileIO::write(temp / "vocab.json", text);
        const auto error = loadFailure(cohere("v2"), Variant::v2, temp.path());
        EXPECT_EQ(error.errorCase(), CohereAsrError::Case::modelNotFound) << text;
        EXPECT_STREQ(error.what(), "Model not found: Invalid vocab.json format") << text;
    }
    // A key must be a decimal number from end to end. "12a" is skipped without an error, "+12"
    // counts as 12 and "-3" stays negative, which leaves three of the four entries.
    platform::foundation::FileIO::write(temp / "vocab.json", R"({"12a": "x", "+12": "twelve", "-3": "minus", "7": "seven"})");
    const auto vocabulary = CoherePipeline::loadVocabulary(temp.path());
    EXPECT_EQ(vocabulary.size(), 3u);
    EXPECT_EQ(vocabulary.at(12), "twelve");
    EXPECT_EQ(vocabulary.at(-3), "minus");

    const auto models = CoherePipeline::loadModels(cohere(), cohere("v1"), cohere(), Variant::v1, MLComputeUnits::cpuOnly);
    EXPECT_EQ(models.decoderVariant, Variant::v1);
    EXPECT_EQ(models.vocabulary.size(), 640u);
    // The compute units given to loadModels must arrive in the configuration of the loaded
    // encoder.
    EXPECT_EQ(models.encoder->configuration().computeUnits, MLComputeUnits::cpuOnly);
}

// The generated encoder and v2 decoder: each window yields v, v + 1, ... with v its valid
// encoder frames (438 for a full window).
class CohereRecognizer : public ::testing::Test {
protected:
    // Loading happens once for the whole suite, and the tests read the models through a const
    // reference. models() may be called only between this setup and the teardown, since it
    // dereferences the pointer.
    static void SetUpTestSuite() {
        models_ = std::make_unique<CoherePipeline::LoadedModels>(
            CoherePipeline::loadModels(cohere(), cohere("v2"), cohere(), Variant::v2, MLComputeUnits::cpuAndNeuralEngine));
    }
    static void TearDownTestSuite() { models_.reset(); }
    static const CoherePipeline::LoadedModels& models() { return *models_; }

    static std::vector<float> audio(std::size_t samples) {
        std::vector<float> values(samples);
        // Restarting the phase every 9000 samples keeps the sine's argument below 90, where a
        // float is still precise. The expected ids depend on the length of the audio, not on its
        // sound.
        for (std::size_t i = 0; i < samples; ++i) values[i] = 0.2f * std::sin(0.01f * static_cast<float>(i % 9000));
        return values;
    }

    CoherePipeline pipeline{frontEnd()};

private:
    static inline std::unique_ptr<CoherePipeline::LoadedModels> models_;
};

TEST_F(CohereRecognizer, OneWindowFromFeaturesToText) {
    const auto result = pipeline.transcribe(audio(48000), models(), CohereLanguage::english, 2, 1.0f, 0);
    // 300 valid feature frames: ceil(300 × 438 / 3500) = 38 encoder frames.
    EXPECT_EQ(result.tokenIds, counting(38, 3));
    EXPECT_EQ(result.text, "w38 w39 w40");
    // The total also covers the work outside the two models, so it can be larger than their sum
    // but not smaller.
    EXPECT_GE(result.totalSeconds, result.encoderSeconds + result.decoderSeconds);

    // 160 samples are one frame; 600000 are cut to the first 3500 frames.
    EXPECT_EQ(pipeline.transcribe(audio(160), models(), CohereLanguage::english, 0, 1.0f, 0).tokenIds, Ids{1});
    EXPECT_EQ(pipeline.transcribe(audio(600000), models(), CohereLanguage::english, 0, 1.0f, 0).tokenIds, Ids{438});

    // One sample short of a hop leaves no valid frame, and that is refused as bad input instead of
    // being decoded.
    const auto tooShort = mirelo::testing::thrownBy<CohereAsrError>(
        [&] { pipeline.transcribe(audio(159), models(), CohereLanguage::english, 2, 1.0f, 0); });
    EXPECT_EQ(tooShort.errorCase(), CohereAsrError::Case::invalidInput);
    EXPECT_STREQ(tooShort.what(), "Invalid input: Audio too short to extract mel features");
}

TEST_F(CohereRecognizer, LongAudioRunsWindowsOf35SecondsEvery30) {
    struct Row {
        std::size_t samples;
        Ids ids;
    };
    // A last window of 80001 samples has 500 feature frames: 63 encoder frames. Two full
    // windows give the same ids, which the merge joins into one copy.
    const Row table[] = {
        {560000, counting(438, 4)},
        {560001, {438, 439, 440, 441, 63, 64, 65, 66}},
        {1040000, counting(438, 4)},
        {1040001, {438, 439, 440, 441, 63, 64, 65, 66}},
    };
    for (const Row& row : table) {
        // Three new tokens make four ids per window, a run long enough for the merge to join. The
        // ids from 63 on share nothing with those from 438 on and are simply appended.
        const auto result = pipeline.transcribeLong(audio(row.samples), models(), CohereLanguage::english, 3, 1.0f, 0);
        EXPECT_EQ(result.tokenIds, row.ids) << row.samples;
        EXPECT_EQ(result.text, CoherePipeline::convertTokensToText(row.ids, models().vocabulary));
    }
}

TEST_F(CohereRecognizer, EncoderValidFramesFollowTheFeatureLength) {
    struct Row {
        int featureLength;
        int encoderSeqLen;
        int valid;
    };
    // The share of valid features is scaled to the encoder's frames and rounded up: 1000 × 438 /
    // 3500 = 125.14 gives 126. The result is at least 1, even for length 0, and at most the
    // encoder's real sequence length, as the last row shows with 400.
    for (const Row row : {Row{3500, 438, 438}, Row{1000, 438, 126}, Row{1, 438, 1}, Row{0, 438, 1}, Row{3500, 400, 400}})
        EXPECT_EQ(CoherePipeline::encoderValidFrames(row.featureLength, row.encoderSeqLen, 3500, 438), row.valid);
    // This encoder loads without complaint; its missing output is noticed when a window is
    // transcribed.
    const auto unnamed = CoherePipeline::loadModels(cohere("encoder_no_hidden"), cohere("v2"), cohere(), Variant::v2,
                                                    MLComputeUnits::cpuOnly);
    const auto error = mirelo::testing::thrownBy<CohereAsrError>(
        [&] { pipeline.transcribe(audio(16000), unnamed, CohereLanguage::english, 2, 1.0f, 0); });
    EXPECT_STREQ(error.what(), "Encoding failed: Encoder output missing 'hidden_states'");
}

TEST(CohereTokenMerge, JoinsAtTheLongestSharedRun) {
    struct Row {
        Ids prefix;
        Ids suffix;
        int minMatch;
        Ids merged;
    };
    // At a shared run the result takes the prefix up to the run's end and the suffix from there
    // on. In the first row 3 4 5 6 is shared, so 7 8 follows. With a minimum of 5 that run is too
    // short, and the lists are put end to end.
    const Row table[] = {
        {{1, 2, 3, 4, 5, 6}, {3, 4, 5, 6, 7, 8}, 4, {1, 2, 3, 4, 5, 6, 7, 8}},
        {{1, 2, 3, 4, 5, 6}, {3, 4, 5, 6, 7, 8}, 5, {1, 2, 3, 4, 5, 6, 3, 4, 5, 6, 7, 8}},
        // Both windows heard the overlap: the prefix's tail after the run goes.
        {{9, 1, 2, 3, 4, 8}, {1, 2, 3, 4, 7}, 4, {9, 1, 2, 3, 4, 7}},
        // Two runs of four: the one ending earlier in the prefix's tail cuts.
        {{1, 2, 3, 4, 0, 5, 6, 7, 8}, {5, 6, 7, 8, 9, 1, 2, 3, 4, 10}, 4, {1, 2, 3, 4, 10}},
        {{}, {1, 2}, 4, {1, 2}},
        {{1, 2}, {}, 4, {1, 2}},
        {{1, 2}, {3}, 4, {1, 2, 3}},
    };
    for (const Row& row : table) EXPECT_EQ(CoherePipeline::mergeTokenStreams(row.prefix, row.suffix, 32, row.minMatch), row.merged);
    // Only the last 32 ids of the prefix and the first 32 of the suffix are compared.
    Ids prefix = counting(100, 4);
    const Ids filler = counting(500, 32);
    prefix.insert(prefix.end(), filler.begin(), filler.end());
    EXPECT_EQ(CoherePipeline::mergeTokenStreams(prefix, counting(100, 5), 32, 4).size(), prefix.size() + 5);
}

TEST(CohereTokenText, PiecesBytesAndSpecialTokens) {
    const CoherePipeline::Vocabulary vocabulary{
        {2, "\xe2\x96\x81pad"}, {5, "\xe2\x96\x81Hello"}, {6, "\xe2\x96\x81world"}, {7, "<0xE2>"},
        {8, "<0x96>"},          {9, "<0x81>"},           {10, "<0xFF>"},          {11, "<0xZZ>"},
        {12, "<|en|>"},         {13, ""},                {14, "!"},               {15, "<0x4a>"}};
    struct Row {
        Ids ids;
        std::string text;
    };
    // Unknown ids, empty pieces, the pad entry and pieces like "<|en|>" add nothing. Byte pieces
    // are gathered and decoded as UTF-8 before the word mark becomes a space: ids 7, 8 and 9
    // together spell the mark, hence the two spaces in "Hello  world". Leading spaces are trimmed.
    // Bytes that form no character, such as 0xFF or the cut-off pair 7 and 8, give one replacement
    // character, and "<0xZZ>" stays as text.
    const Row table[] = {
        {{}, ""},
        {{2, 5, 12, 6, 13, 99, 14}, "Hello world!"},
        {{7, 8, 9, 5}, "Hello"},
        {{5, 7, 8, 9, 6}, "Hello  world"},
        {{5, 10}, "Hello\xef\xbf\xbd"},
        {{5, 11}, "Hello<0xZZ>"},
        {{15, 14}, "J!"},
        {{7, 8}, "\xef\xbf\xbd"},
    };
    for (const Row& row : table) EXPECT_EQ(CoherePipeline::convertTokensToText(row.ids, vocabulary), row.text);
    // Hex digits may be upper or lower case, but the closing bracket and two valid digits are
    // required.
    EXPECT_EQ(CoherePipeline::parseByteFallback("<0x4A>"), 0x4A);
    EXPECT_FALSE(CoherePipeline::parseByteFallback("<0x4A"));
    EXPECT_FALSE(CoherePipeline::parseByteFallback("<0xG1>"));
}

}  // namespace
