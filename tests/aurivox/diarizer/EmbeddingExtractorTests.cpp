#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "aurivox/diarizer/DiarizerError.h"
#include "aurivox/diarizer/extraction/EmbeddingExtractor.h"
#include "platform/coreml/MLModel.h"

using namespace aurivox;
using platform::coreml::MLModel;

namespace {

constexpr int embeddingExtractorFrames = 589;
// Where the probe's embedding samples the waveform row and the mask row (see
// make_diarizer_models.py); values 16 onwards are the mask's first 240 values.
const std::vector<int> waveformProbes{0, 49999, 50000, 79999, 80000, 99999, 100000, 159999};
const std::vector<int> maskProbes{0, 183, 184, 185, 294, 295, 296, 588};

std::shared_ptr<MLModel> embeddingExtractorModel(const std::string& name) {
    return MLModel::load(std::filesystem::path(AURIVOX_DIARIZER_TEST_MODELS) / (name + ".mlmodelc"));
}

// Sample i is i + 1, mask value f is 1 + f / 1000: every copy shows where it came from.
std::vector<float> ramp(int count) {
    std::vector<float> audio(count);
    for (int i = 0; i < count; ++i) audio[i] = static_cast<float>(i + 1);
    return audio;
}
std::vector<float> distinctMask() {
    std::vector<float> mask(embeddingExtractorFrames);
    for (int f = 0; f < embeddingExtractorFrames; ++f) mask[f] = 1.0f + static_cast<float>(f) / 1000.0f;
    return mask;
}

class Filling : public ::testing::TestWithParam<int> {};

TEST_P(Filling, ShortAudioAndItsMaskAreRepeatedByDoubling) {
    const int n = GetParam();
    EmbeddingExtractor extractor(embeddingExtractorModel("embedding_probe"));
    const auto mask = distinctMask();
    const auto embeddings = extractor.getEmbeddings(ramp(n), {mask}, 10.0f);
    ASSERT_EQ(embeddings.size(), 1u);
    const auto& seen = embeddings[0];
    // Copies of the audio start at 0, n, 2n, ...: position p holds sample p mod n.
    for (size_t k = 0; k < waveformProbes.size(); ++k) {
        EXPECT_FLOAT_EQ(seen[k], static_cast<float>(waveformProbes[k] % n + 1)) << waveformProbes[k];
    }
    // The mask values covering the real audio, then repeated.
    const std::int64_t used = std::min<std::int64_t>(embeddingExtractorFrames, (std::int64_t{embeddingExtractorFrames} * n + 80000) / 160000);
    for (size_t k = 0; k < maskProbes.size(); ++k) {
        EXPECT_FLOAT_EQ(seen[8 + k], mask[maskProbes[k] % used]) << maskProbes[k];
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, Filling, ::testing::Values(80000, 50000, 160000));

TEST(EmbeddingExtractor, ACallSeesNothingOfTheOneBefore) {
    // The inputs are kept between calls; a short call after a long one still sees only its own
    // audio and mask, exactly as a fresh extractor does.
    EmbeddingExtractor used(embeddingExtractorModel("embedding_probe"));
    used.getEmbeddings(std::vector<float>(480000, 9.0f), {std::vector<float>(embeddingExtractorFrames, 3.0f)}, 10.0f);
    std::vector<float> shortMask(embeddingExtractorFrames, 0.0f);
    for (int f = 0; f < 100; ++f) shortMask[f] = 1.0f;
    const auto again = used.getEmbeddings(ramp(50000), {shortMask}, 10.0f);
    EmbeddingExtractor fresh(embeddingExtractorModel("embedding_probe"));
    EXPECT_EQ(again, fresh.getEmbeddings(ramp(50000), {shortMask}, 10.0f));
}

TEST(EmbeddingExtractor, MasksUnderTheThresholdSkipTheModel) {
    EmbeddingExtractor extractor(embeddingExtractorModel("embedding_probe"));
    std::vector<float> none(embeddingExtractorFrames, 0.0f);
    std::vector<float> little(embeddingExtractorFrames, 0.0f);
    for (int f = 0; f < 19; ++f) little[f] = 0.5f;  // 9.5
    std::vector<float> plenty(embeddingExtractorFrames, 0.0f);
    for (int f = 0; f < 200; ++f) plenty[f] = 1.0f;
    const auto embeddings = extractor.getEmbeddings(ramp(160000), {none, little, plenty}, 10.0f);
    ASSERT_EQ(embeddings.size(), 3u);
    EXPECT_EQ(embeddings[0], std::vector<float>(256, 0.0f));
    EXPECT_EQ(embeddings[1], std::vector<float>(256, 0.0f));
    EXPECT_FLOAT_EQ(embeddings[2][8], 1.0f) << "the model saw the third mask";
    EXPECT_TRUE(extractor.getEmbeddings(ramp(10), {}, 10.0f).empty());
}

TEST(EmbeddingExtractor, AMissingOutputGivesTheZeroEmbeddingAndAShortOneAnError) {
    EmbeddingExtractor missing(embeddingExtractorModel("embedding_missing"));
    EXPECT_EQ(missing.getEmbeddings(ramp(160000), {distinctMask()}, 10.0f)[0], std::vector<float>(256, 0.0f));
    EmbeddingExtractor shortOutput(embeddingExtractorModel("embedding_short"));
    try {
        shortOutput.getEmbeddings(ramp(160000), {distinctMask()}, 10.0f);
        FAIL() << "no error";
    } catch (const DiarizerError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Processing failed: Embedding output \"embedding\" has 240 values; expected at least 256");
    }
}

}  // namespace
