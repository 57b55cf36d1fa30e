/*
 * Checks how the models are loaded and run: the side files and their sizes, compilation from a
 * package, the download and its cache marker, the packed model inputs, the output buffers and the
 * readback of arrays. The hub tests serve a small repository, prepare a cache folder, load, and
 * then look at the requests, the log and the files left behind. The run tests load test models
 * from a folder and compare the input arrays and outputs with values computed here or with a
 * second graph. Loading comes before any run, and the arrays belong to the loaded models and are
 * filled again by later runs.
 */
#include "aurivox/diarizer/nemotron3/Nemotron3Models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <set>
#include <stdexcept>

#include "aurivox/diarizer/nemotron3/Nemotron3Error.h"
#include "aurivox/diarizer/nemotron3/Nemotron3TestModels.h"
#include "aurivox/shared/download/LogCapture.h"
#include "aurivox/shared/download/ModelHub.h"
#include "aurivox/shared/download/RepositoryHubTest.h"
#include "platform/coreml/Float16.h"
#include "platform/foundation/FileIO.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/ThrownBy.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using platform::coreml::MLComputeUnits;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using platform::foundation::FileIO;
using testing::LogCapture;
using testing::Nemotron3TestModels;
using testing::occurrences;

constexpr int Nemotron3ModelsN = Nemotron3Config::numSpeakers;
constexpr int Nemotron3ModelsD = Nemotron3Config::preEncoderDims;

// The fixed seed makes the values repeat from run to run, so a failure can be reproduced.
// Different seeds keep the inputs of one test unrelated to each other.
std::vector<float> randomValues(std::size_t count, unsigned seed, float low = -2, float high = 2) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> uniform(low, high);
    std::vector<float> values(count);
    for (auto& v : values) v = uniform(generator);
    return values;
}

// Hands back the error that loading throws, so that tests can compare its case and its message.
Nemotron3Error loadError(const Nemotron3Config& config, const fs::path& directory) {
    return mirelo::testing::thrownBy<Nemotron3Error>(
        [&] { Nemotron3Models::load(config, directory, MLComputeUnits::cpuOnly); });
}

// Side files -----------------------------------------------------------------------------------

struct SilenceFile {
    std::optional<std::size_t> bytes;  // none: no file
    const char* error;                 // empty: loads
};

class Nemotron3SilenceFile : public ::testing::TestWithParam<SilenceFile> {};

// The byte count is divided by four and a remainder is ignored: 2050 bytes still make 512 floats
// and load, while 2044 make 511 and are refused.
TEST_P(Nemotron3SilenceFile, CountsWholeFloats) {
    mirelo::testing::TempDir temp;
    const auto& config = Nemotron3Config::fast;
    Nemotron3TestModels::place(temp.path(), config);
    // The folder is filled completely first, so the silence file is the one thing that varies.
    // With no byte count it stays absent, which is a different error from an empty file.
    fs::remove(temp / "learnable_sil_emb.bin");
    if (GetParam().bytes) FileIO::write(temp / "learnable_sil_emb.bin", std::string(*GetParam().bytes, '\0'));
    const std::string expected = GetParam().error;
    if (expected.empty()) {
        const auto models = Nemotron3Models::load(config, temp.path(), MLComputeUnits::cpuOnly);
        EXPECT_EQ(models.silenceEmbedding().size(), 512u);
        // The configuration is not a split one, so no projection is loaded even though its file
        // lies in the folder.
        EXPECT_FALSE(models.preEncodeProjection().has_value());
        return;
    }
    const auto error = loadError(config, temp.path());
    EXPECT_EQ(error.errorCase(), Nemotron3Error::Case::modelLoadFailed);
    std::string message = expected;
    // The temporary path is known only at run time, so the table writes a five-character
    // placeholder that is replaced here.
    if (const auto at = message.find("<dir>"); at != std::string::npos) message.replace(at, 5, temp.path().string());
    EXPECT_EQ(error.message(), message);
}

INSTANTIATE_TEST_SUITE_P(Sizes, Nemotron3SilenceFile,
                         ::testing::Values(SilenceFile{2048, ""}, SilenceFile{2050, ""},
                                           SilenceFile{2044, "learnable_sil_emb.bin has 511 floats, expected 512"},
                                           SilenceFile{0, "learnable_sil_emb.bin has 0 floats, expected 512"},
                                           SilenceFile{std::nullopt, "Missing learnable_sil_emb.bin in <dir>"}));

TEST(Nemotron3ModelsTest, SplitGraphNeedsTheExactProjectionMonolithicIgnoresIt) {
    mirelo::testing::TempDir temp;
    const auto split = Nemotron3TestModels::fastSplit();
    Nemotron3TestModels::place(temp.path(), split);
    Nemotron3TestModels::place(temp.path(), Nemotron3Config::fast);
    const auto good = Nemotron3Models::load(split, temp.path(), MLComputeUnits::cpuOnly);
    ASSERT_TRUE(good.preEncodeProjection().has_value());
    // 1024 x 512 floats, or 2097152 bytes.
    EXPECT_EQ(good.preEncodeProjection()->size(), 524288u);

    const std::string message =
        "Split-graph mode requires pre_encode_proj_t.bin ([1024,512] fp32) in " + temp.path().string();
    // One float more than the projection may hold. Unlike the silence file, whose trailing bytes
    // are ignored, this file must have the exact size.
    FileIO::write(temp / "pre_encode_proj_t.bin", std::string(2097156, '\0'));
    EXPECT_EQ(loadError(split, temp.path()).message(), message);
    // The monolithic graph loads with the same oversized file in place, and below with none at
    // all.
    EXPECT_NO_THROW(Nemotron3Models::load(Nemotron3Config::fast, temp.path(), MLComputeUnits::cpuOnly));
    fs::remove(temp / "pre_encode_proj_t.bin");
    EXPECT_EQ(loadError(split, temp.path()).message(), message);
    const auto monolithic = Nemotron3Models::load(Nemotron3Config::fast, temp.path(), MLComputeUnits::cpuOnly);
    EXPECT_FALSE(monolithic.preEncodeProjection().has_value());
    EXPECT_GT(monolithic.compilationDuration(), 0.0);
}

TEST(Nemotron3ModelsTest, PackageOnlyIsCompiledOnEveryLoadAndNothingStays) {
    mirelo::testing::TempDir temp, scratch;
    // Sends temporary files into a folder of the test's own, so anything a compilation leaves
    // behind can be seen there.
    mirelo::testing::ScopedEnv tmp("TMPDIR", scratch.path().string());
    const auto& config = Nemotron3Config::fast;
    Nemotron3TestModels::place(temp.path(), config);
    // With the compiled bundle removed, the package copied next is the only source for the model.
    fs::remove_all(temp / config.modelFileName);
    fs::copy(Nemotron3TestModels::folder() / "package" / "Nemotron3Diarizer_fast.mlpackage",
             temp / "Nemotron3Diarizer_fast.mlpackage", fs::copy_options::recursive);
    // The first load leaves no compiled bundle in the folder, so the second has to compile again.
    for (int load = 0; load < 2; ++load) {
        const auto models = Nemotron3Models::load(config, temp.path(), MLComputeUnits::cpuOnly);
        EXPECT_TRUE(models.model()->modelDescription().inputDescriptionsByName.contains("chunk"));
        EXPECT_FALSE(fs::exists(temp / config.modelFileName));
        // Checked while the loaded model is still alive: it no longer needs the files it was
        // compiled from in the temporary folder.
        EXPECT_TRUE(fs::is_empty(scratch.path()));
    }
    fs::remove_all(temp / "Nemotron3Diarizer_fast.mlpackage");
    EXPECT_EQ(loadError(config, temp.path()).message(),
              "Neither Nemotron3Diarizer_fast.mlmodelc nor its .mlpackage found at " + temp.path().string());
}

// The hub road --------------------------------------------------------------------------------

class Nemotron3Hub : public testing::RepositoryHubTest {
protected:
    static constexpr const char* repo = "Orvella/nemotron-3-diarization-coreml";

    // The repository offers more than a load needs, namely both graph variants and a README, so
    // that the tests can tell which files were left out.
    void serveRepository() {
        const auto source = Nemotron3TestModels::folder();
        files.putFolder(repo, "main", "monolithic/Nemotron3Diarizer_fast.mlmodelc",
                        source / "monolithic" / "Nemotron3Diarizer_fast.mlmodelc");
        files.putFolder(repo, "main", "split/Nemotron3Diarizer_fast_split.mlmodelc",
                        source / "split" / "Nemotron3Diarizer_fast_split.mlmodelc");
        for (const char* side : {"learnable_sil_emb.bin", "pre_encode_proj_t.bin"})
            files.put(repo, "main", side, FileIO::read(source / side));
        files.put(repo, "main", "README.md", "# Nemotron 3");
    }

    fs::path repository() const { return models / "nemotron-3-diarization"; }
    fs::path marker() const { return repository() / ".aurivox-nemotron3-weights"; }

    // A complete cache of `config` with a stray file, and the marker's text (none: no marker).
    void cache(const Nemotron3Config& config, std::optional<std::string> markerText) {
        // The side files are placed next to the bundle, whereas the cache keeps them at the root
        // of the repository, so they are moved up. A rename throws when its source is missing, so
        // an incomplete setup stops the test here.
        Nemotron3TestModels::place(repository() / config.hubSubdirectory(), config);
        for (const char* side : {"learnable_sil_emb.bin", "pre_encode_proj_t.bin"})
            fs::rename(repository() / config.hubSubdirectory() / side, repository() / side);
        // This file is not part of the repository, so it tells later whether the folder was kept
        // or replaced.
        FileIO::write(repository() / "stray.txt", "left by an earlier release");
        if (markerText) FileIO::write(marker(), *markerText);
    }

    // An empty writer leaves the marker to the loader's normal way of writing it; one test passes
    // a writer that throws.
    Nemotron3Models load(const Nemotron3Config& config, const Nemotron3Models::MarkerWriter& writer = {}) {
        return Nemotron3Models::loadFromHuggingFace(config, models, MLComputeUnits::cpuOnly, recordProgress(),
                                                    std::nullopt, {}, writer);
    }
};

TEST_F(Nemotron3Hub, AnEmptyCacheDownloadsTheBundleAndSideFilesAndWritesTheMarker) {
    serveRepository();
    const auto loaded = load(Nemotron3TestModels::fastSplit());
    EXPECT_TRUE(loaded.preEncodeProjection().has_value());
    EXPECT_TRUE(fs::exists(repository() / "split" / "Nemotron3Diarizer_fast_split.mlmodelc" / "model.onnx"));
    EXPECT_TRUE(fs::exists(repository() / "learnable_sil_emb.bin"));
    // Just the chosen bundle and the two side files are fetched, so neither the README nor the
    // other graph variant appears.
    EXPECT_FALSE(fs::exists(repository() / "README.md"));
    EXPECT_FALSE(fs::exists(repository() / "monolithic"));
    EXPECT_EQ(FileIO::read(marker()), "ga-2026-09-23\n");
    EXPECT_FALSE(progress.empty());
}

// Blanks and line breaks around the version are ignored when it is compared. The cache is used
// without a single request, yet the marker is written anew in its plain form, as the last check
// shows.
TEST_F(Nemotron3Hub, AMarkerWithBlanksAroundTheVersionKeepsTheCache) {
    serveRepository();
    cache(Nemotron3Config::fast, "\n  ga-2026-09-23 \t\n\n");
    load(Nemotron3Config::fast);
    EXPECT_EQ(files.requests(), 0);
    EXPECT_TRUE(fs::exists(repository() / "stray.txt"));
    EXPECT_EQ(FileIO::read(marker()), "ga-2026-09-23\n");
}

// The hub fixture is already a GoogleTest fixture, so the parameter is added through
// WithParamInterface. TestWithParam would bring in a second Test base.
class Nemotron3StaleMarker : public Nemotron3Hub, public ::testing::WithParamInterface<std::optional<std::string>> {};

// A missing or different marker makes the cached folder out of date. With the server reachable the
// whole folder is dropped, including the stray file, and filled again.
TEST_P(Nemotron3StaleMarker, OnlineTheFolderIsReplaced) {
    serveRepository();
    cache(Nemotron3Config::fast, GetParam());
    load(Nemotron3Config::fast);
    EXPECT_FALSE(fs::exists(repository() / "stray.txt"));
    EXPECT_GT(files.requests(), 0);
    EXPECT_EQ(FileIO::read(marker()), "ga-2026-09-23\n");
}

// Without a connection an old cache is better than none: it is loaded with one warning. The marker
// must stay as it was, or the next online load would take the old files for current ones.
TEST_P(Nemotron3StaleMarker, OfflineTheFolderIsKeptWithOneWarningAndNoMarker) {
    cache(Nemotron3Config::fast, GetParam());
    HFClient::setOfflineMode(true);
    LogCapture log;
    const auto loaded = load(Nemotron3Config::fast);
    const std::string logged = log.release();
    EXPECT_EQ(loaded.silenceEmbedding().size(), 512u);
    EXPECT_TRUE(fs::exists(repository() / "stray.txt"));
    EXPECT_EQ(occurrences(logged, "[WARN] [Aurivox.Nemotron3Models] Cached Nemotron 3 models are from "), 1);
    // An absent marker is read as an empty optional, so this also checks that none was created.
    EXPECT_EQ(FileIO::readIfExists(marker()), GetParam());
}

// No marker, an older version, and the current version with a suffix. The last one shows that the
// whole text is compared and not just its beginning.
INSTANTIATE_TEST_SUITE_P(Markers, Nemotron3StaleMarker,
                         ::testing::Values(std::nullopt, std::optional<std::string>("ga-2025-01-01\n"),
                                           std::optional<std::string>("ga-2026-09-23-beta")));

TEST_F(Nemotron3Hub, MissingSideFilesAloneAreFetchedWithoutProgress) {
    serveRepository();
    const auto split = Nemotron3TestModels::fastSplit();
    cache(split, "ga-2026-09-23\n");
    fs::remove(repository() / "learnable_sil_emb.bin");
    fs::remove(repository() / "pre_encode_proj_t.bin");
    const auto loaded = load(split);
    const auto requested = files.fileRequests();
    // Compared as a set, so the order of the requests and repeated ones do not matter. The bundle
    // is complete and must not be among them.
    EXPECT_EQ(std::set<std::string>(requested.begin(), requested.end()),
              (std::set<std::string>{"learnable_sil_emb.bin", "pre_encode_proj_t.bin"}));
    // Progress is reported for the bundle and not for side files fetched on their own.
    EXPECT_TRUE(progress.empty());
    EXPECT_TRUE(fs::exists(repository() / "stray.txt"));
    EXPECT_FALSE(fs::exists(repository() / "README.md"));
}

TEST_F(Nemotron3Hub, ABundleWithoutItsNetworkIsDownloadedWithProgress) {
    serveRepository();
    cache(Nemotron3Config::fast, "ga-2026-09-23\n");
    const fs::path bundle = repository() / "monolithic" / "Nemotron3Diarizer_fast.mlmodelc";
    // The bundle folder still exists, so a check for the folder alone would take it for complete.
    fs::remove(bundle / "model.onnx");
    LogCapture log;
    load(Nemotron3Config::fast);
    const std::string logged = log.release();
    const auto requested = files.fileRequests();
    EXPECT_NE(std::find(requested.begin(), requested.end(), "monolithic/Nemotron3Diarizer_fast.mlmodelc/model.onnx"),
              requested.end());
    // The side file is still in the cache and must not be fetched again along with the bundle.
    EXPECT_EQ(std::count(requested.begin(), requested.end(), "learnable_sil_emb.bin"), 0);
    EXPECT_TRUE(fs::exists(bundle / "model.onnx"));
    EXPECT_FALSE(progress.empty());
    EXPECT_NE(logged.find("Downloading monolithic/Nemotron3Diarizer_fast.mlmodelc from "
                          "Orvella/nemotron-3-diarization-coreml..."),
              std::string::npos);
}

// The marker is bookkeeping and not needed for this load, so an exception from the writer ends in
// one warning that carries its text. As no marker exists afterwards, a later online load treats
// the folder as out of date.
TEST_F(Nemotron3Hub, AMarkerThatCannotBeWrittenIsLoggedAndTheLoadGoesOn) {
    serveRepository();
    LogCapture log;
    const auto loaded = load(Nemotron3Config::fast, [](const fs::path&, std::string_view) {
        throw std::runtime_error("disk full");
    });
    const std::string logged = log.release();
    EXPECT_EQ(loaded.silenceEmbedding().size(), 512u);
    EXPECT_EQ(occurrences(logged, "[WARN] [Aurivox.Nemotron3Models] Could not write the Nemotron 3 weights marker"), 1);
    EXPECT_NE(logged.find("disk full"), std::string::npos);
    EXPECT_FALSE(fs::exists(marker()));
}

// Runs ----------------------------------------------------------------------------------------

class Nemotron3Runs : public ::testing::Test {
protected:
    mirelo::testing::TempDir temp;
};

// 100 valid mel frames round up to 13 encoder rows. The state is fresh, with nothing queued, so
// the chunk rows start at row 0 of the packed input and row 13 is the first padding row.
TEST_F(Nemotron3Runs, SplitRunProjectsPacksAndMasksTheValidRows) {
    const auto config = Nemotron3TestModels::fastSplit();
    const auto models = Nemotron3TestModels::load(temp.path(), config);
    const Nemotron3StreamingState state(config);
    const auto chunk = randomValues(104 * 128, 7, -16, 4);
    const auto output = models.runSplit(chunk, 100, state, config);

    EXPECT_EQ(output.chunkLength, 13);
    const auto* bias = static_cast<const float*>(models.attnBiasArray()->dataPointer());
    const auto* mask = static_cast<const float*>(models.outputMaskArray()->dataPointer());
    for (int r = 0; r < config.packedFrames(); ++r) {
        // Both arrays span the 317 packed rows and follow the same boundary: the bias pushes
        // padding rows out of attention, and the mask keeps their outputs out.
        EXPECT_EQ(bias[r], r < 13 ? 0.0f : -30000.0f) << r;
        EXPECT_EQ(mask[r], r < 13 ? 1.0f : 0.0f) << r;
    }
    // E = chunk as 13 x 1024 rows times the projection.
    const auto& w = *models.preEncodeProjection();
    ASSERT_EQ(output.chunkEmbeddings.size(), 13u * Nemotron3ModelsD);
    // First, middle and last row, with a few columns each; computing the full product here would
    // add little.
    for (int r : {0, 6, 12}) {
        for (int c : {0, 127, 128, 511}) {
            // Summed in double so that the rounding of this reference stays far below the
            // tolerance.
            double sum = 0;
            for (int i = 0; i < 1024; ++i)
                sum += static_cast<double>(chunk[static_cast<size_t>(r) * 1024 + i]) * w[static_cast<size_t>(i) * Nemotron3ModelsD + c];
            EXPECT_NEAR(output.chunkEmbeddings[static_cast<size_t>(r) * Nemotron3ModelsD + c], sum, 1e-3) << r << "," << c;
        }
    }
    const auto* packed = static_cast<const float*>(models.packedArray()->dataPointer());
    EXPECT_FLOAT_EQ(packed[5 * Nemotron3ModelsD + 3], output.chunkEmbeddings[5 * Nemotron3ModelsD + 3]);
    // Row 13 is past the chunk and has to be zero in the packed input.
    EXPECT_EQ(packed[13 * Nemotron3ModelsD], 0.0f);
    ASSERT_EQ(output.predictions.size(), static_cast<size_t>(config.packedFrames()) * Nemotron3ModelsN);
    ASSERT_EQ(output.highResPredictions.size(), static_cast<size_t>(config.packedFrames()) * Nemotron3ModelsN * 8);
    for (size_t i = 13 * Nemotron3ModelsN; i < output.predictions.size(); ++i) ASSERT_EQ(output.predictions[i], 0.0f) << i;
    // Each packed row has eight high-resolution rows. The coarse prediction of row 0 equals the
    // last of its eight, row 7.
    for (int k = 0; k < Nemotron3ModelsN; ++k) EXPECT_FLOAT_EQ(output.highResPredictions[7 * Nemotron3ModelsN + k], output.predictions[k]);
}

// Gives both graphs the same partly filled state and the same chunk. The packed order is 3 cache
// rows, 2 fifo rows and the 12 chunk rows that 90 mel frames round up to.
TEST_F(Nemotron3Runs, MonolithicAndSplitGraphsAgreeOnPackedRows) {
    const auto monolithic = Nemotron3TestModels::load(temp / "m", Nemotron3Config::fast);
    const auto splitConfig = Nemotron3TestModels::fastSplit();
    const auto split = Nemotron3TestModels::load(temp / "s", splitConfig);
    Nemotron3StreamingState state(Nemotron3Config::fast);
    state.spkcacheLength = 3;
    state.fifoLength = 2;
    const auto rows = randomValues(5 * Nemotron3ModelsD, 11, -12, 2);
    // The first three random rows go to the cache and the next two to the fifo. The rest of both
    // buffers lies beyond the lengths set above.
    std::copy_n(rows.begin(), 3 * Nemotron3ModelsD, state.spkcache.begin());
    std::copy_n(rows.begin() + 3 * Nemotron3ModelsD, 2 * Nemotron3ModelsD, state.fifo.begin());
    const auto chunk = randomValues(104 * 128, 13, -16, 4);

    const auto a = monolithic.run(chunk, 90, state, Nemotron3Config::fast);
    const auto b = split.runSplit(chunk, 90, state, splitConfig);
    EXPECT_EQ(a.chunkLength, 12);
    EXPECT_EQ(b.chunkLength, 12);
    ASSERT_EQ(a.predictions.size(), b.predictions.size());
    for (size_t i = 0; i < a.predictions.size(); ++i) EXPECT_NEAR(a.predictions[i], b.predictions[i], 2e-3) << i;
    ASSERT_EQ(a.chunkEmbeddings.size(), b.chunkEmbeddings.size());
    // Takes a sample of the values. 97 shares no factor with the 512 columns, so the columns
    // checked change from row to row.
    for (size_t i = 0; i < a.chunkEmbeddings.size(); i += 97)
        EXPECT_NEAR(a.chunkEmbeddings[i], b.chunkEmbeddings[i], 2e-2 + 1e-3 * std::fabs(b.chunkEmbeddings[i])) << i;
    // Rows past the 5 queued and 12 chunk rows are padding.
    for (size_t i = 17 * Nemotron3ModelsN; i < a.predictions.size(); ++i) ASSERT_EQ(a.predictions[i], 0.0f) << i;
}

TEST_F(Nemotron3Runs, MonolithicChunkIsCutOrZeroFilledToTheArray) {
    const auto& config = Nemotron3Config::fast;
    const auto models = Nemotron3TestModels::load(temp.path(), config);
    const Nemotron3StreamingState state(config);
    // The input array is held by reference and reused by both runs, so these checks see what the
    // latest run wrote.
    const auto& array = *models.chunkArray();
    // 50 values too many: the surplus is dropped and the array is filled to its last element.
    models.run(std::vector<float>(104 * 128 + 50, 1.5f), 104, state, config);
    EXPECT_EQ(array.value(array.count() - 1), 1.5);
    models.run(std::vector<float>(10, 2.0f), 1, state, config);
    EXPECT_EQ(array.value(9), 2.0);
    // The earlier run left 1.5 here. Without zero filling, a short chunk would be followed by the
    // frames of the one before it.
    EXPECT_EQ(array.value(10), 0.0);
    EXPECT_EQ(array.value(array.count() - 1), 0.0);
    EXPECT_EQ(mirelo::testing::thrownBy<Nemotron3Error>([&] { models.runSplit({}, 0, state, config); }).message(),
              "runSplit called on a non-split configuration");
}

// An output buffer takes the element type that the model declares for that output, and half floats
// when none is declared. The split graph needs two buffers and the monolithic one three.
TEST_F(Nemotron3Runs, OutputBackingsTakeTheDeclaredTypeOrHalfFloats) {
    const std::vector<std::pair<Nemotron3Config, MLMultiArrayDataType>> cases{
        {Nemotron3Config::fast, MLMultiArrayDataType::float16},
        {Nemotron3TestModels::fastSplit(), MLMultiArrayDataType::float32},
        {Nemotron3TestModels::fastSplit("Nemotron3Diarizer_fast_undeclared.mlmodelc"), MLMultiArrayDataType::float16},
    };
    for (const auto& [config, type] : cases) {
        mirelo::testing::TempDir dir;
        const auto models = Nemotron3TestModels::load(dir.path(), config);
        const auto& backings = models.predictionOptions().outputBackings;
        EXPECT_EQ(backings.size(), config.splitGraph ? 2u : 3u);
        for (const auto& [name, backing] : backings) EXPECT_EQ(backing->dataType(), type) << config.modelFileName << name;
        // Outputs read through the backings agree with the model's probabilities.
        const auto output = config.splitGraph ? models.runSplit(std::vector<float>(104 * 128, -3.0f), 104,
                                                                Nemotron3StreamingState(config), config)
                                              : models.run(std::vector<float>(104 * 128, -3.0f), 104,
                                                           Nemotron3StreamingState(config), config);
        // 4 x 5 is a logit of 20, so the expected probability differs from 1 by about 2e-9. The
        // check fails if the output was read with the wrong element type or never written.
        EXPECT_NEAR(output.predictions[0], 1.0 / (1.0 + std::exp(-4.0 * 5.0)), 1e-3) << config.modelFileName;
    }
}

// When the model refuses the prepared output buffers, the run drops them, logs one warning and
// tries again. The decision lasts: neither a later run nor a copy of the models tries them again.
TEST_F(Nemotron3Runs, RejectedBackingsAreDroppedOnceForEveryLaterCall) {
    const auto good = Nemotron3TestModels::load(temp / "good", Nemotron3TestModels::fastSplit());
    const auto config = Nemotron3TestModels::fastSplit("Nemotron3Diarizer_fast_misfit.mlmodelc");
    const auto models = Nemotron3TestModels::load(temp / "misfit", config);
    // Copied before the first run, so the single warning below shows that copies share the dropped
    // buffers and do not keep their own.
    const auto copy = models;
    const Nemotron3StreamingState state(config);
    const auto chunk = randomValues(104 * 128, 5, -16, 4);
    LogCapture log;
    const auto first = models.runSplit(chunk, 104, state, config);
    const auto second = copy.runSplit(chunk, 104, state, config);
    const std::string logged = log.release();
    EXPECT_EQ(occurrences(logged, "[WARN] [Aurivox.Nemotron3Models] Output backings rejected ("), 1);
    EXPECT_NE(logged.find("); retrying without them"), std::string::npos);
    EXPECT_TRUE(models.predictionOptions().outputBackings.empty());
    const auto expected = good.runSplit(chunk, 104, state, Nemotron3TestModels::fastSplit());
    // Compared for exact equality with a model whose buffers fit, so the retry may not change a
    // single value.
    EXPECT_EQ(first.highResPredictions, expected.highResPredictions);
    EXPECT_EQ(second.predictions, expected.predictions);
}

// Readback -------------------------------------------------------------------------------------

struct Readback {
    const char* name;
    std::vector<std::int64_t> shape;
    // Counted in elements, not bytes, and possibly larger than the shape needs, which leaves
    // padding between rows.
    std::vector<std::int64_t> strides;
    MLMultiArrayDataType type;
};

class Nemotron3Readback : public ::testing::TestWithParam<Readback> {};

// Whatever the layout, the readback gives the values in logical order without gaps. With strides
// 48, 16 and 1 and rows of 5, logical value 5 lies at offset 16, and the padding in between must
// be skipped.
TEST_P(Nemotron3Readback, GivesTheLogicalValuesDense) {
    const auto& c = GetParam();
    std::int64_t span = 1;
    // The largest extent of any dimension covers the whole layout: for the padded rows 3 x 16 = 48
    // elements.
    for (size_t i = 0; i < c.shape.size(); ++i) span = std::max(span, c.shape[i] * c.strides[i]);
    // Eight bytes per element are more than enough for the types used here. The 0xFF filling turns
    // padding into NaN in both float types, and NaN equals nothing, so reading padding by mistake
    // makes the comparison fail.
    std::vector<std::uint8_t> storage(static_cast<size_t>(span) * 8, 0xFF);
    auto array = MLMultiArray::make(storage.data(), c.shape, c.type, c.strides);
    // Written by logical index, so the array places the values by its strides. Starting at -3 puts
    // negative numbers into the check too.
    for (std::int64_t i = 0; i < array->count(); ++i) array->setValue(i, static_cast<double>(i) - 3);
    const auto values = Nemotron3Models::floats(*array);
    ASSERT_EQ(static_cast<std::int64_t>(values.size()), array->count());
    for (std::int64_t i = 0; i < array->count(); ++i) EXPECT_EQ(values[static_cast<size_t>(i)], static_cast<float>(i) - 3) << i;
}

// The layouts cover padded and dense rows, several leading blocks, a conversion from integers and
// a plain vector. In float_column_stride neighbouring columns are 3 elements apart and rows 1, so
// logical value 1 lies at offset 3 and copying rows as solid blocks would give the wrong order.
INSTANTIATE_TEST_SUITE_P(
    Layouts, Nemotron3Readback,
    ::testing::Values(Readback{"half_padded_rows", {1, 3, 5}, {48, 16, 1}, MLMultiArrayDataType::float16},
                      Readback{"float_padded_rows", {1, 3, 5}, {48, 16, 1}, MLMultiArrayDataType::float32},
                      Readback{"half_packed_cube", {2, 3, 4}, {12, 4, 1}, MLMultiArrayDataType::float16},
                      Readback{"float_padded_cube", {2, 3, 4}, {64, 16, 1}, MLMultiArrayDataType::float32},
                      Readback{"float_column_stride", {1, 3, 4}, {12, 1, 3}, MLMultiArrayDataType::float32},
                      Readback{"int32_rows", {1, 2, 3}, {6, 3, 1}, MLMultiArrayDataType::int32},
                      Readback{"half_vector", {7}, {1}, MLMultiArrayDataType::float16}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace aurivox
