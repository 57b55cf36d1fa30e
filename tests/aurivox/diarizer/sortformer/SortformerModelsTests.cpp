/*
 * Checks the layer around the Core ML model: choosing compute units, loading from a local package
 * or through the hub, reading embedded chunking values, and packing inputs and unpacking outputs
 * in runMainModel. The inference tests use models whose output can be worked out by hand from the
 * first value of a row, so a row that is misplaced or left over shows up as a wrong probability.
 * The input arrays belong to the SortformerModels object and are reused between runs, which makes
 * the order of runs in a test matter. The hub tests serve the files from the fixture's repository
 * and count requests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "SortformerTestData.h"
#include "aurivox/diarizer/sortformer/SortformerConfig.h"
#include "aurivox/diarizer/sortformer/SortformerError.h"
#include "aurivox/diarizer/sortformer/SortformerModels.h"
#include "aurivox/shared/download/LogCapture.h"
#include "aurivox/shared/download/RepositoryHubTest.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/ThrownBy.h"

using namespace aurivox;
using aurivox::testing::SortformerTestAudio;
using platform::coreml::MLComputeUnits;
using Precision = ModelNames::Sortformer::ModelPrecision;

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t SortformerModelsN = 4, SortformerModelsD = 512, MEL = 128;

// The trailing 0 is the compilation duration, which has no meaning here because an already
// compiled model is loaded.
SortformerModels loaded(const std::string& name, const SortformerConfig& config = SortformerConfig()) {
    return SortformerModels(config, platform::coreml::MLModel::load(SortformerTestAudio::model(name + ".mlmodelc")), 0);
}

float sigmoid(float x) { return 1.0f / (1.0f + std::exp(-x)); }

// Cache or FIFO rows whose value 0 (the low-band mean the stand-in reads) is given.
std::vector<float> rows(const std::vector<float>& lowBand) {
    // A row is 512 values wide, so rows({1, 2}) gives 1,024 values with 1 at index 0, 2 at index
    // 512 and zeros elsewhere.
    std::vector<float> out(lowBand.size() * SortformerModelsD, 0.0f);
    for (std::size_t r = 0; r < lowBand.size(); ++r) out[r * SortformerModelsD] = lowBand[r];
    return out;
}

TEST(SortformerModelsTest, ComputeUnitsKeepLargeFp16HeadsOffTheNeuralEngineOnSmallMachines) {
    constexpr std::uint64_t gib = std::uint64_t{1} << 30;
    SortformerConfig palettized = SortformerConfig::highContextV2();
    palettized.precision = Precision::palettized;
    struct Case {
        SortformerConfig config;
        std::uint64_t memory;
        MLComputeUnits want;
    };
    // The CPU fallback needs three things together: a large head, fp16 weights and less than 8 GiB
    // of memory. The last two rows pin the border: exactly 8 GiB still uses all units, one byte
    // less does not. The first two show that the default head or palettized weights are enough to
    // avoid it, even at 4 GiB.
    const Case cases[] = {
        {SortformerConfig::makeDefault(), 4 * gib, MLComputeUnits::all},
        {palettized, 4 * gib, MLComputeUnits::all},
        {SortformerConfig::highContextV2(), 16 * gib, MLComputeUnits::all},
        {SortformerConfig::highContextV2_1(), 8 * gib, MLComputeUnits::all},
        {SortformerConfig::highContextV2_1(), 8 * gib - 1, MLComputeUnits::cpuOnly},
    };
    for (const auto& c : cases) {
        aurivox::testing::LogCapture log;
        // Memory size comes in as a callable, so the outcome does not depend on the machine
        // running the test.
        EXPECT_EQ(SortformerModels::recommendedComputeUnits(c.config, [&] { return c.memory; }), c.want);
        const std::string text = log.release();
        EXPECT_EQ(aurivox::testing::occurrences(text, "[WARN] [Aurivox.SortformerModels] Loading large fp16"),
                  c.want == MLComputeUnits::cpuOnly ? 1 : 0);
    }
    aurivox::testing::LogCapture log;
    // Just the log text matters here. The half gibibyte shows that the size is printed with one
    // decimal, as 7.5GB.
    SortformerModels::recommendedComputeUnits(SortformerConfig::highContextV2_1(), [] { return 7 * gib + gib / 2; });
    EXPECT_NE(log.release().find("Loading large fp16 highContextV2_1 head on a 7.5GB device with .cpuOnly. Use "
                                 "SortformerConfig.precision = .palettized for a smaller ~330MB build, or pass "
                                 "computeUnits explicitly to override."),
              std::string::npos);
}

TEST(SortformerModelsTest, ALocalPackageIsCompiledLoadedAndItsCopyRemoved) {
    mirelo::testing::TempDir temp;
    // Pointing TMPDIR at an empty folder makes the compiled copy land where the test can look for
    // it. The variable is declared after the folder, so it is put back before the folder goes
    // away.
    mirelo::testing::ScopedEnv tmp{"TMPDIR", temp.path().string()};
    const auto models = SortformerModels::load(SortformerConfig(), SortformerTestAudio::model("SortformerStream.mlpackage"),
                                               MLComputeUnits::cpuOnly);
    ASSERT_TRUE(models.mainModel);
    EXPECT_EQ(models.mainModel->configuration().computeUnits, MLComputeUnits::cpuOnly);
    EXPECT_GE(models.compilationDuration, 0.0);
    EXPECT_TRUE(fs::is_empty(temp.path())) << "the compiled copy is removed once loaded";
    // The arrays are sized for the largest input: (1 + 6 + 7) frames × 8 = 112 mel frames of 128
    // bands, 40 FIFO rows and 188 cache rows of 512 values.
    EXPECT_EQ(models.chunkArray->shape(), (std::vector<std::int64_t>{1, 112, 128}));
    EXPECT_EQ(models.fifoArray->shape(), (std::vector<std::int64_t>{1, 40, 512}));
    EXPECT_EQ(models.spkcacheArray->shape(), (std::vector<std::int64_t>{1, 188, 512}));
    EXPECT_EQ(models.chunkLengthArray->shape(), (std::vector<std::int64_t>{1}));
    EXPECT_EQ(SortformerModels::load(SortformerConfig(), SortformerTestAudio::model("SortformerStream.mlpackage"))
                  .mainModel->configuration()
                  .computeUnits,
              MLComputeUnits::all);
    EXPECT_ANY_THROW(SortformerModels::load(SortformerConfig(), temp / "missing.mlpackage"));
}

TEST(SortformerModelsTest, EmbeddedChunkingIsStrictDecimal) {
    using Embedded = SortformerModels::EmbeddedConfig;
    struct Case {
        const char* model;
        std::optional<Embedded> want;
    };
    // The values stand in the order chunkLen, leftCtx, rightCtx, fifoLen, spkcacheLen. A single
    // absent or blank value makes the whole result empty instead of partly filled, so callers
    // never compare against half a configuration.
    const Case cases[] = {
        {"SortformerStreamMetadata", Embedded{6, 1, 7, 40, 188}},
        {"SortformerStreamSigned", Embedded{6, 1, 7, 40, 188}},
        {"SortformerStreamMismatch", Embedded{25, 1, 7, 40, 188}},
        {"SortformerStreamNoFifoKey", std::nullopt},
        {"SortformerStreamBlank", std::nullopt},
        {"SortformerStream", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        EXPECT_EQ(loaded(c.model).embeddedConfig(), c.want);
    }
}

TEST(SortformerModelsTest, InputsArePackedCutAndZeroFilled) {
    const auto models = loaded("SortformerStream");
    const SortformerConfig config;
    // A full chunk of loud low bands, then a shorter chunk: the tail must be zero again.
    models.runMainModel(std::vector<float>(112 * MEL, 5.0f), 112, rows({1, 2}), 2, rows(std::vector<float>(40, 3)), 40,
                        config);
    const std::vector<float> shortChunk(104 * MEL, -16.0f);
    // The FIFO list is empty while its length says 2, so those two rows must be read as zeros and
    // not as the threes of the previous run.
    const auto output = models.runMainModel(shortChunk, 104, rows({-9, -20, 0}), 3, {}, 2, config);
    // 104 mel frames / 8 = 13 frames, yet the embeddings below keep room for the full 14.
    EXPECT_EQ(output.chunkLength, 13);
    ASSERT_EQ(output.chunkEmbeddings.size(), static_cast<std::size_t>(14 * SortformerModelsD));
    EXPECT_NEAR(output.chunkEmbeddings[0], -16.0f, 1e-4) << "frame 0 averages its mel frames";
    for (std::int64_t j = 0; j < SortformerModelsD; ++j)
        ASSERT_EQ(output.chunkEmbeddings[static_cast<std::size_t>(13 * SortformerModelsD + j)], 0.0f) << "zero tail, value " << j;

    // The output has a fixed 188 + 40 + 14 = 242 rows. The valid ones are packed at the front: 3
    // cache rows at 0 to 2, 2 FIFO rows at 3 and 4, 13 chunk frames at 5 to 17, then zeros.
    ASSERT_EQ(output.predictions.size(), static_cast<std::size_t>(242 * SortformerModelsN));
    const auto slot = [&](std::int64_t row, std::int64_t k) { return output.predictions[static_cast<std::size_t>(row * SortformerModelsN + k)]; };
    // The three cache rows, the two FIFO rows (zeroed: an empty list), then the chunk's 13 frames.
    EXPECT_NEAR(slot(0, 0), sigmoid(0), 1e-5);
    // In slot 0 this model returns sigmoid(value + 9), so a cache row of -20 gives sigmoid(-11)
    // and a zeroed FIFO row sigmoid(9). A leftover 3 would give sigmoid(12), about 1.2e-4 higher
    // and well outside the tolerance.
    EXPECT_NEAR(slot(1, 0), sigmoid(-11), 1e-5);
    EXPECT_NEAR(slot(2, 0), sigmoid(9), 1e-5);
    EXPECT_NEAR(slot(3, 0), sigmoid(9), 1e-5);
    EXPECT_NEAR(slot(4, 0), sigmoid(9), 1e-5);
    EXPECT_NEAR(slot(5, 0), sigmoid(-7), 1e-4);
    EXPECT_NEAR(slot(5, 2), sigmoid(-10), 1e-6);
    EXPECT_NEAR(slot(17, 0), sigmoid(-7), 1e-4);
    for (std::int64_t row = 18; row < 242; ++row)
        for (std::int64_t k = 0; k < SortformerModelsN; ++k) ASSERT_EQ(slot(row, k), 0.0f) << "row " << row;

    // Lists longer than their arrays are cut.
    std::vector<float> longChunk(112 * MEL + 300, -16.0f);
    const auto cut = models.runMainModel(longChunk, 104, rows({-9, -20, 0}), 3, std::vector<float>(41 * SortformerModelsD, 0.0f), 2,
                                         config);
    // The comparison ends at row 18, the last valid row being 17: 3 + 2 + 13 rows.
    EXPECT_EQ(std::vector<float>(cut.predictions.begin(), cut.predictions.begin() + 18 * SortformerModelsN),
              std::vector<float>(output.predictions.begin(), output.predictions.begin() + 18 * SortformerModelsN));
}

TEST(SortformerModelsTest, OutputsFallBackToTheirPlainNamesAndFloat16IsWidened) {
    const SortformerConfig config;
    std::vector<float> chunk(112 * MEL);
    // The values run from -8.0 to 1.6 with a period of 97, which does not line up with the 128
    // bands, so mel frames differ and a shifted row would be noticed.
    for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<float>(i % 97) / 10.0f - 8.0f;
    const auto reference = loaded("SortformerStream").runMainModel(chunk, 112, rows({1}), 1, rows({2, 3}), 2, config);
    for (const char* name : {"SortformerStreamPlainNames", "SortformerStreamHalf"}) {
        SCOPED_TRACE(name);
        const auto output = loaded(name).runMainModel(chunk, 112, rows({1}), 1, rows({2, 3}), 2, config);
        EXPECT_EQ(output.chunkLength, 14);
        // Predictions must match exactly, while embeddings get a relative tolerance of 1e-3, since
        // half precision keeps about 11 significant bits. The added 1e-4 covers values close to
        // zero.
        EXPECT_EQ(output.predictions, reference.predictions);
        ASSERT_EQ(output.chunkEmbeddings.size(), reference.chunkEmbeddings.size());
        for (std::size_t i = 0; i < output.chunkEmbeddings.size(); ++i)
            ASSERT_NEAR(output.chunkEmbeddings[i], reference.chunkEmbeddings[i],
                        std::abs(reference.chunkEmbeddings[i]) * 1e-3f + 1e-4f);
    }
    // With neither output name present, the error has to list both names that were tried.
    EXPECT_EQ(mirelo::testing::thrownBy<SortformerError>([&] {
                  loaded("SortformerStreamNoPreds").runMainModel(chunk, 112, {}, 0, {}, 0, config);
              }).errorDescription(),
              "Inference failed: Missing speaker_preds or speaker_preds_out");
}

class SortformerModelsHub : public aurivox::testing::RepositoryHubTest {
protected:
    static constexpr const char* repo = "Orvella/diar-streaming-sortformer-coreml";
};

TEST_F(SortformerModelsHub, TheVariantBundleComesThroughTheHub) {
    // The test model is served under the path of the default variant, so the load succeeds only if
    // the config is mapped to exactly this folder.
    files.putFolder(repo, "main", "v3/fp16/Sortformer_v2.1.mlmodelc", SortformerTestAudio::model("SortformerStream.mlmodelc"));
    const auto loadedModels =
        SortformerModels::loadFromHuggingFace(SortformerConfig(), models, std::nullopt, recordProgress());
    ASSERT_TRUE(loadedModels.mainModel);
    EXPECT_EQ(loadedModels.mainModel->configuration().computeUnits, MLComputeUnits::all);
    EXPECT_TRUE(fs::exists(models / "sortformer" / "v3/fp16/Sortformer_v2.1.mlmodelc" / "model.onnx"));
    EXPECT_GT(loadedModels.compilationDuration, 0.0);
    EXPECT_FALSE(progress.empty());
}

TEST_F(SortformerModelsHub, ACustomConfigurationFailsBeforeAnyRequest) {
    // The chunk and queue sizes equal the defaults, 6, 1, 7, 40 and 188, and the configuration is
    // refused all the same. Zero requests prove that the check runs before the hub is contacted.
    const SortformerConfig custom(std::nullopt, Precision::fp16, 6, 1, 7, 40, 188, 31, 0.2f, 3, 0.25f, 0.05f, 0.75f,
                                  1.5f, 0.5f, false);
    EXPECT_EQ(mirelo::testing::thrownBy<SortformerError>([&] {
                  SortformerModels::loadFromHuggingFace(custom, models);
              }).errorDescription(),
              "Failed to load Sortformer model: Unsupported Sortformer configuration");
    EXPECT_EQ(files.requests(), 0);
}

}  // namespace
