/*
 * Checks how Plivet models get from the hub to disk and from disk into memory. The downloader only
 * makes sure that a variant's folder is complete, while the store loads the encoder up front and
 * each synthesizer bucket when a frame count first asks for it. Request counts on the synthetic
 * hub show when the network was used, and the error cases tell absent files from unreadable ones.
 * Files are placed, replaced or removed between calls, so the order of steps within a test
 * matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "aurivox/shared/download/HFClient.h"
#include "aurivox/shared/download/LogCapture.h"
#include "aurivox/tts/plivet/PlivetError.h"
#include "aurivox/tts/plivet/PlivetTestSupport.h"
#include "aurivox/tts/plivet/assets/PlivetResourceDownloader.h"
#include "aurivox/tts/plivet/pipeline/PlivetModelStore.h"
#include "support/ThrownBy.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using mirelo::testing::thrownBy;
using platform::coreml::MLComputeUnits;

class PlivetModelStoreTest : public testing::PlivetHubTest {
protected:
    // How many file requests hold `part` in their path.
    int fetches(const std::string& part) {
        // Matches any part of the path. To count downloads, pass one file inside a model folder,
        // since the folder name alone would count each of its files.
        int count = 0;
        for (const auto& path : files.fileRequests()) count += path.find(part) != std::string::npos ? 1 : 0;
        return count;
    }

    // Built from `models` during construction, before SetUp runs, so the base must already have
    // given `models` its value by then.
    fs::path nanoFolder = models / "plivet-v2-coreml" / "nano";
    fs::path microFolder = models / "plivet-v2-coreml" / "micro";
};

TEST_F(PlivetModelStoreTest, AFullCacheNeedsNoNetworkAndOneMissingFileFetchesTheRepositoryOnce) {
    servePlivet();
    testing::placePlivetModels(nanoFolder, "nano");
    testing::LogCapture log;
    EXPECT_EQ(PlivetResourceDownloader::ensureModels(PlivetVariant::nano, models), nanoFolder);
    // The hub could have answered, so zero requests shows that a complete folder is accepted from
    // disk alone.
    EXPECT_EQ(files.requests(), 0);
    // A single missing bucket is enough to make the folder incomplete and start a download.
    fs::remove_all(nanoFolder / "synthesizer_f640.mlmodelc");
    EXPECT_EQ(PlivetResourceDownloader::ensureModels(PlivetVariant::nano, models), nanoFolder);
    EXPECT_TRUE(fs::exists(nanoFolder / "synthesizer_f640.mlmodelc" / "model.onnx"));
    EXPECT_EQ(fetches("nano/synthesizer_f640.mlmodelc/model.onnx"), 1);
    // Only the requested variant's subfolder is fetched; micro lies in the same repository but is
    // left alone.
    EXPECT_EQ(fetches("micro/"), 0);
    const std::string text = log.release();
    EXPECT_NE(text.find("Plivet nano models found in cache at " + nanoFolder.string()), std::string::npos);
    EXPECT_NE(text.find("Downloading Plivet nano CoreML models from HuggingFace\u2026"), std::string::npos);
    EXPECT_FALSE(fs::exists(microFolder));
}

TEST_F(PlivetModelStoreTest, NoDirectoryMeansTheSynthesisCacheAndAFailedDownloadIsDownloadFailed) {
    servePlivet();
    EXPECT_EQ(PlivetResourceDownloader::ensureModels(PlivetVariant::micro, std::nullopt),
              defaultRoot / "plivet-v2-coreml" / "micro");
    EXPECT_TRUE(fs::exists(defaultRoot / "plivet-v2-coreml" / "micro" / "encoder.mlmodelc"));
    // Set after the micro download above. The nano models were never placed in `models`, so the
    // next call has to use the network and fails.
    HFClient::setOfflineMode(true);
    const auto error = thrownBy<PlivetError>([&] { PlivetResourceDownloader::ensureModels(PlivetVariant::nano, models); });
    EXPECT_EQ(error.errorCase(), PlivetError::Case::downloadFailed);
    // A search limited to position 0 is a prefix test; the rest of the message depends on the
    // cause.
    EXPECT_EQ(std::string(error.what()).rfind("Plivet model download failed: ", 0), 0u);
}

TEST_F(PlivetModelStoreTest, BucketsLoadOnFirstUseAndAreKept) {
    servePlivet();
    PlivetModelStore store(PlivetVariant::nano, models, MLComputeUnits::cpuOnly);
    // 100 is a valid frame count, so the error comes from the missing load and not from the
    // number.
    EXPECT_EQ(thrownBy<PlivetError>([&] { store.synthesizer(100); }).errorCase(), PlivetError::Case::notInitialized);
    EXPECT_EQ(thrownBy<PlivetError>([&] { store.encoder(); }).errorCase(), PlivetError::Case::notInitialized);
    store.loadIfNeeded();
    EXPECT_EQ(store.encoder()->configuration().computeUnits, MLComputeUnits::cpuOnly);
    // loadIfNeeded brings in the encoder only. Buckets stay on disk until synthesizer() asks for
    // them.
    EXPECT_TRUE(store.loadedBuckets().empty());
    testing::LogCapture log;
    // 900 frames are too many for bucket 768, so 1024 is taken; 1000 then lands in the same one.
    const auto first = store.synthesizer(900);
    EXPECT_EQ(first.bucket, 1024);
    const auto again = store.synthesizer(1000);
    EXPECT_EQ(again.bucket, 1024);
    // The same model object comes back, and the log below shows one load for the two calls.
    EXPECT_EQ(again.model, first.model);
    const std::string text = log.release();
    EXPECT_EQ(testing::occurrences(text, "Plivet nano synthesizer bucket f1024 loaded"), 1) << text;
    // Zero and negative counts take the smallest bucket. Upper bounds are inclusive: 256 stays in
    // 256, while 257 moves to 384.
    const std::vector<std::pair<int, int>> buckets = {{-5, 256}, {0, 256}, {256, 256}, {257, 384}, {1025, 2048}, {2048, 2048}};
    for (const auto& [frames, bucket] : buckets) EXPECT_EQ(store.synthesizer(frames).bucket, bucket) << frames;
    // The list is in ascending order, not load order: 1024 was loaded first but stands third.
    EXPECT_EQ(store.loadedBuckets(), (std::vector<int>{256, 384, 1024, 2048}));
    const auto overflow = thrownBy<PlivetError>([&] { store.synthesizer(2049); });
    EXPECT_STREQ(overflow.what(), "Predicted duration 2049 frames exceeds the largest bucket (2048); shorten the input chunk.");
    // Unloading drops the encoder as well as the buckets, so the store is back to its state before
    // the first load.
    store.unload();
    EXPECT_TRUE(store.loadedBuckets().empty());
    EXPECT_EQ(thrownBy<PlivetError>([&] { store.encoder(); }).errorCase(), PlivetError::Case::notInitialized);
    // The folder stays known, and the files are on disk: a new load needs no network.
    files.resetCounts();
    store.loadIfNeeded();
    EXPECT_EQ(files.requests(), 0);
}

TEST_F(PlivetModelStoreTest, MissingAndBrokenModelsNameTheirFile) {
    testing::placePlivetModels(microFolder, "micro");
    HFClient::setOfflineMode(true);
    PlivetModelStore store(PlivetVariant::micro, models, MLComputeUnits::all);
    // The folder exists, so the cache counts as complete and the offline download is not tried.
    // The fault appears only when the model is loaded.
    testing::replacePlivetModel(microFolder, "encoder.mlmodelc", "broken.mlmodelc");
    const auto broken = thrownBy<PlivetError>([&] { store.loadIfNeeded(); });
    EXPECT_EQ(broken.errorCase(), PlivetError::Case::corruptedModel);
    EXPECT_EQ(broken.text(), "encoder.mlmodelc");
    // A failed load does not spoil the store: once the file is good again, the same object loads.
    testing::placePlivetModels(microFolder, "micro");
    store.loadIfNeeded();
    // Removed only after loadIfNeeded, which would otherwise find the cache incomplete and fail
    // with the download.
    fs::remove_all(microFolder / "synthesizer_f384.mlmodelc");
    // An empty folder exists but cannot be loaded, which is corruptedModel; without the folder,
    // the same request gives modelFileNotFound.
    fs::create_directories(microFolder / "synthesizer_f384.mlmodelc");
    const auto corrupt = thrownBy<PlivetError>([&] { store.synthesizer(300); });
    EXPECT_EQ(corrupt.errorCase(), PlivetError::Case::corruptedModel);
    fs::remove_all(microFolder / "synthesizer_f384.mlmodelc");
    const auto missing = thrownBy<PlivetError>([&] { store.synthesizer(300); });
    EXPECT_STREQ(missing.what(), "Plivet model file not found: synthesizer_f384.mlmodelc");
    // The failed bucket does not affect the others: 200 frames still load bucket 256.
    EXPECT_EQ(store.synthesizer(200).bucket, 256);
}

TEST_F(PlivetModelStoreTest, OverlappingLoadsFetchOnce) {
    servePlivet();
    PlivetModelStore store(PlivetVariant::micro, models, MLComputeUnits::all);
    const auto [first, second] = overlappingLoads([&] { store.loadIfNeeded(); });
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    EXPECT_EQ(fetches("micro/encoder.mlmodelc/model.onnx"), 1);
    EXPECT_NO_THROW(store.encoder());
}

}  // namespace
}  // namespace aurivox
