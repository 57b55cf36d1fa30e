/*
 * Checks how the segmentation and embedding models are configured, located, loaded from disk and
 * downloaded. The local tests load bundles directly, while the hub tests place or serve small
 * bundles under the names the downloader expects and follow one load through its outcomes: a first
 * download, a corrupt cache that is fetched again, a cache kept while offline, and a cancelled
 * load. Captured log lines show which path was taken, and the files left in the cache show what it
 * did.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <stop_token>

#include "aurivox/diarizer/DiarizerModels.h"
#include "aurivox/shared/download/HFClient.h"
#include "aurivox/shared/download/LogCapture.h"
#include "aurivox/shared/download/RepositoryHubTest.h"
#include "platform/coreml/MLModelError.h"
#include "platform/foundation/CancellationError.h"
#include "platform/foundation/FileIO.h"
#include "support/ScopedEnv.h"

using namespace aurivox;
using aurivox::testing::LogCapture;
using aurivox::testing::occurrences;
using platform::coreml::MLComputeUnits;
using platform::coreml::MLModelConfiguration;
using platform::foundation::FileIO;

namespace {

namespace fs = std::filesystem;

fs::path diarizerModel(const std::string& name) { return fs::path(AURIVOX_DIARIZER_TEST_MODELS) / name; }

// Only the presence of CI matters, so an empty value still selects the CPU and Neural Engine. The
// inner block ends the first override before the second one removes the variable, which is needed
// because the machine running the tests may set CI itself.
TEST(DiarizerModelsConfiguration, CIPresentEvenEmptyMeansCpuAndNeuralEngine) {
    {
        mirelo::testing::ScopedEnv ci{"CI", ""};
        const auto configuration = DiarizerModels::defaultConfiguration();
        EXPECT_EQ(configuration.computeUnits, MLComputeUnits::cpuAndNeuralEngine);
        EXPECT_TRUE(configuration.allowLowPrecisionAccumulationOnGPU);
    }
    mirelo::testing::ScopedEnv noCi{"CI", std::nullopt};
    EXPECT_EQ(DiarizerModels::defaultConfiguration().computeUnits, MLComputeUnits::all);
}

// XDG_DATA_HOME points at a temporary folder, so the expected path does not depend on the user's
// own data directory.
TEST(DiarizerModelsConfiguration, RequiredNamesAndDefaultFolder) {
    EXPECT_EQ(DiarizerModels::requiredModelNames(),
              (std::set<std::string>{"pyannote_segmentation.mlmodelc", "wespeaker_v2.mlmodelc"}));
    mirelo::testing::TempDir temp;
    mirelo::testing::ScopedEnv data{"XDG_DATA_HOME", temp.path().string()};
    EXPECT_EQ(DiarizerModels::defaultModelsDirectory(), temp.path() / "Aurivox" / "Models" / "speaker-diarization");
}

// A local load applies the caller's configuration to both models in full, including the GPU
// accumulation flag that a download leaves out. A bundle that cannot be read raises the model
// error directly.
TEST(DiarizerModelsLocal, LoadsBothBundlesWithTheWholeConfiguration) {
    MLModelConfiguration configuration;
    configuration.computeUnits = MLComputeUnits::cpuOnly;
    configuration.allowLowPrecisionAccumulationOnGPU = false;
    const auto models = DiarizerModels::load(diarizerModel("segmentation.mlmodelc"),
                                             diarizerModel("embedding.mlmodelc"), configuration);
    ASSERT_TRUE(models.segmentationModel && models.embeddingModel);
    EXPECT_EQ(models.segmentationModel->configuration().computeUnits, MLComputeUnits::cpuOnly);
    EXPECT_FALSE(models.embeddingModel->configuration().allowLowPrecisionAccumulationOnGPU);
    EXPECT_GE(models.compilationDuration, 0.0);
    EXPECT_THROW(DiarizerModels::load(diarizerModel("segmentation.mlmodelc"), diarizerModel("broken.mlmodelc")),
                 platform::coreml::MLModelError);
}

class DiarizerModelsHub : public aurivox::testing::RepositoryHubTest {
protected:
    fs::path cache() const { return models / "speaker-diarization"; }

    // The small test bundles are served under the required model names, at the pinned commit.
    void serve() {
        files.putFolder(diarizerRepo, diarizerCommit, "pyannote_segmentation.mlmodelc",
                        diarizerModel("segmentation.mlmodelc"));
        files.putFolder(diarizerRepo, diarizerCommit, "wespeaker_v2.mlmodelc", diarizerModel("embedding.mlmodelc"));
    }

    // A complete cache at the pinned revision whose embedding bundle cannot be read.
    void cacheWithBrokenEmbedding() {
        placeBundleFrom(cache() / "pyannote_segmentation.mlmodelc", diarizerModel("segmentation.mlmodelc"));
        placeBundleFrom(cache() / "wespeaker_v2.mlmodelc", diarizerModel("broken.mlmodelc"));
        // The marker holds the pinned commit and a newline, so the cache differs from a good one
        // only in its unreadable embedding bundle.
        FileIO::write(cache() / ".aurivox-revision", std::string(diarizerCommit) + "\n");
    }

    // The parent has to be created first, because a recursive copy makes the target folder itself
    // but not the folders above it.
    static void placeBundleFrom(const fs::path& at, const fs::path& from) {
        fs::create_directories(at.parent_path());
        fs::copy(from, at, fs::copy_options::recursive);
    }

    static std::string warning(const std::string& message) { return "[WARN] [Aurivox.DownloadUtils] " + message; }
    // The pattern begins in the middle of the line prefix, so it matches whatever stands before
    // the colon.
    static std::string info(const std::string& message) { return ":DownloadUtils] " + message; }
};

// The folder passed in only supplies its parent: models/elsewhere leads to
// models/speaker-diarization, and "elsewhere" is never created. Of the configuration only the
// compute units reach the models, so the accumulation flag is true again although the caller set
// it to false.
TEST_F(DiarizerModelsHub, AFirstDownloadGoesToTheSiblingFolderWithOnlyTheComputeUnits) {
    serve();
    MLModelConfiguration configuration;
    configuration.computeUnits = MLComputeUnits::cpuOnly;
    configuration.allowLowPrecisionAccumulationOnGPU = false;
    const auto loaded = DiarizerModels::download(models / "elsewhere", configuration, recordProgress());
    ASSERT_TRUE(loaded.segmentationModel && loaded.embeddingModel);
    EXPECT_TRUE(fs::exists(cache() / "wespeaker_v2.mlmodelc" / "model.onnx"));
    EXPECT_FALSE(fs::exists(models / "elsewhere"));
    EXPECT_EQ(loaded.segmentationModel->configuration().computeUnits, MLComputeUnits::cpuOnly);
    EXPECT_TRUE(loaded.embeddingModel->configuration().allowLowPrecisionAccumulationOnGPU)
        << "the hub loads with a configuration of its own";
    ASSERT_FALSE(progress.empty());
    EXPECT_DOUBLE_EQ(progress.back().fractionCompleted, 1.0);
    EXPECT_GT(loaded.compilationDuration, 0.0);
}

// The cached embedding bundle fails to load, the cache is deleted, and both bundles are fetched
// and loaded again. The warning and the deletion notice must each appear once, which shows a
// single retry, and comparing the bytes proves that the broken file was replaced.
TEST_F(DiarizerModelsHub, ACorruptEmbeddingBundleIsPurgedAndFetchedOnceMore) {
    serve();
    cacheWithBrokenEmbedding();
    LogCapture log;
    // The clock starts before the call and stops after it, so the reported duration, which lies
    // within the call, cannot exceed this span.
    const auto started = std::chrono::steady_clock::now();
    const auto loaded = DiarizerModels::download(cache());
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const std::string logged = log.release();
    ASSERT_TRUE(loaded.embeddingModel);
    EXPECT_EQ(FileIO::read(cache() / "wespeaker_v2.mlmodelc" / "model.onnx"),
              FileIO::read(diarizerModel("embedding.mlmodelc") / "model.onnx"));
    EXPECT_EQ(occurrences(logged, warning("First load failed: ")), 1) << logged;
    EXPECT_EQ(occurrences(logged, info("Deleting cache and re-downloading\u2026")), 1) << logged;
    // The failed attempt, the deletion and the fresh download all count. The lower bound is
    // loose because a loaded machine can stall this thread outside the measured span.
    EXPECT_LE(loaded.compilationDuration, elapsed);
    EXPECT_GE(loaded.compilationDuration, 0.5 * elapsed);
}

// Deleting the cache offline would lose files that cannot be fetched again, so the load error
// reaches the caller, the broken bundle stays byte for byte, and no request is made.
TEST_F(DiarizerModelsHub, OfflineTheCacheIsLeftUntouched) {
    cacheWithBrokenEmbedding();
    HFClient::setOfflineMode(true);
    LogCapture log;
    EXPECT_THROW(DiarizerModels::download(cache()), platform::coreml::MLModelError);
    const std::string logged = log.release();
    EXPECT_NE(logged.find(warning("Offline mode: load failed and re-download blocked. ")), std::string::npos)
        << logged;
    EXPECT_EQ(FileIO::read(cache() / "wespeaker_v2.mlmodelc" / "model.onnx"),
              FileIO::read(diarizerModel("broken.mlmodelc") / "model.onnx"));
    EXPECT_EQ(files.requests(), 0);
}

// Stop is requested before the call, so the load is cancelled from the outset. Cancellation must
// not be treated as a failed load: that path deletes the cache, and here the bundle already on
// disk has to survive.
TEST_F(DiarizerModelsHub, ACancelledLoadKeepsTheCache) {
    serve();
    placeBundleFrom(cache() / "pyannote_segmentation.mlmodelc", diarizerModel("segmentation.mlmodelc"));
    std::stop_source stop;
    stop.request_stop();
    LogCapture log;
    EXPECT_THROW(DiarizerModels::download(cache(), std::nullopt, {}, stop.get_token()),
                 platform::foundation::CancellationError);
    const std::string logged = log.release();
    EXPECT_TRUE(fs::exists(cache() / "pyannote_segmentation.mlmodelc" / "model.onnx"));
    EXPECT_EQ(logged.find("First load failed"), std::string::npos) << logged;
    EXPECT_NE(logged.find(info("Load cancelled; preserving model cache. ")), std::string::npos) << logged;
}

}  // namespace
