/*
 * Checks the path from a model cache to loaded models: a cache hit, a first download, the single
 * repair after a failed load, and the cases where the cache has to survive. The fixture puts
 * bundles into the cache folder, a test hub serves the same repositories, and ModelHub::loadModels
 * is judged by its result, the reported progress, the requests the hub saw and the log. Offline
 * mode is a static switch on HFClient and is set before the call under test. The last tests call
 * the size diagnosis directly, without a load before it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "aurivox/shared/download/DownloadError.h"
#include "aurivox/shared/download/LogCapture.h"
#include "aurivox/shared/download/ModelHub.h"
#include "aurivox/shared/download/RepositoryHubTest.h"
#include "platform/coreml/MLModelError.h"
#include "platform/foundation/CancellationError.h"
#include "platform/foundation/FileIO.h"

using namespace aurivox;
using aurivox::testing::LogCapture;
using aurivox::testing::occurrences;
using aurivox::testing::patternBody;
using platform::coreml::MLComputeUnits;
using platform::coreml::MLModelError;
using platform::foundation::FileIO;

namespace {

namespace fs = std::filesystem;

// The order counts: the progress reports and the list of missing models are compared against it.
const std::vector<std::string> diarizerModels{"pyannote_segmentation.mlmodelc", "wespeaker_v2.mlmodelc"};

// Adds to the shared hub fixture a ready-made diarizer cache, a load call with fixed arguments and
// the beginnings of the log lines. cacheDiarizer touches only the disk; what the hub offers is set
// up separately with serveDiarizer, so a test can let the two differ.
class ModelLoading : public aurivox::testing::RepositoryHubTest {
protected:
    fs::path diarizerFolder() const { return models / "speaker-diarization"; }
    fs::path campPlusFolder() const { return models / "campplus"; }

    // The diarizer's cache as a download leaves it, with `segmentation` as its first bundle.
    void cacheDiarizer(const std::string& segmentation = "scale_add.mlmodelc", bool marker = true) {
        // The cached name stays the same whatever `segmentation` is: passing "broken.mlmodelc"
        // puts an unreadable network where the loader looks for the segmentation model.
        placeBundle(diarizerFolder() / "pyannote_segmentation.mlmodelc", segmentation);
        placeBundle(diarizerFolder() / "wespeaker_v2.mlmodelc", "no_metadata.mlmodelc");
        fs::create_directories(diarizerFolder() / "wespeaker_v2.mlmodelc" / "weights");
        // 3000 bytes is the size the hub publishes for this file, so an uncut copy passes the size
        // diagnosis.
        FileIO::write(diarizerFolder() / "wespeaker_v2.mlmodelc" / "weights" / "weight.bin", patternBody(3000));
        // The diarizer is pinned to a commit, so without this file the cache counts as stale even
        // though its bundles are complete.
        if (marker) FileIO::write(diarizerFolder() / ".aurivox-revision", std::string(diarizerCommit) + "\n");
    }

    // The default token belongs to no stop source and so can never ask for a stop.
    ModelHub::LoadedModels loadDiarizer(std::stop_token stop = {}) {
        return ModelHub::loadModels(Repo::diarizer, diarizerModels, models, MLComputeUnits::cpuAndNeuralEngine,
                                    std::nullopt, config, recordProgress(), std::move(stop));
    }

    static std::string warning(const std::string& message) { return "[WARN] [Aurivox.DownloadUtils] " + message; }
    static std::string error(const std::string& message) { return "[ERROR] [Aurivox.DownloadUtils] " + message; }
    // Info lines arrive through the system log with a different beginning from warnings and
    // errors, so only the end of their prefix is matched.
    static std::string info(const std::string& message) { return ":DownloadUtils] " + message; }
};

TEST_F(ModelLoading, ACompleteCacheLoadsWithoutTheNetworkAndReportsTheCompilePhase) {
    const std::vector<std::string> names{"CamPlusPreprocessor.mlmodelc", "CamPlusPlus.mlmodelc", "extra/Third.mlmodelc"};
    for (const auto& name : names) placeBundle(campPlusFolder() / name, "no_metadata.mlmodelc");
    LogCapture log;
    const auto loaded = ModelHub::loadModels(Repo::campPlus, names, models, MLComputeUnits::cpuOnly, std::nullopt,
                                             config, recordProgress());
    const std::string logged = log.release();

    ASSERT_EQ(loaded.size(), 3u);
    for (const auto& name : names) {
        ASSERT_TRUE(loaded.contains(name)) << name;
        EXPECT_EQ(loaded.at(name)->configuration().computeUnits, MLComputeUnits::cpuOnly);
        // Not an argument of the call: the loader turns this on by itself.
        EXPECT_TRUE(loaded.at(name)->configuration().allowLowPrecisionAccumulationOnGPU);
    }
    EXPECT_EQ(files.requests(), 0);
    // Five reports: one for the cache found, one before each of the three models and one at the
    // end.
    ASSERT_EQ(progress.size(), 5u);
    EXPECT_EQ(progress[0], (DownloadProgress{0.5, DownloadPhase::downloading(0, 0)}));
    for (size_t i = 0; i < 3; ++i) {
        // Compiling fills the upper half of the range in equal steps: three models start at 0.5,
        // about 0.667 and about 0.833. The value 0.5 therefore appears twice, first with the
        // downloading phase and then with the compiling phase.
        EXPECT_NEAR(progress[i + 1].fractionCompleted, 0.5 + 0.5 * static_cast<double>(i) / 3, 1e-9);
        // Models are compiled in the order they were asked for, not in sorted order.
        EXPECT_EQ(progress[i + 1].phase, DownloadPhase::compiling(names[i]));
    }
    EXPECT_EQ(progress[4], (DownloadProgress{1.0, DownloadPhase::compiling("")}));
    EXPECT_EQ(occurrences(logged, info("Found campplus locally, no download needed")), 1) << logged;
    EXPECT_EQ(occurrences(logged, info("Compiled model ")), 3) << logged;
    // The duration differs from run to run, so the text on either side of the number is matched
    // instead.
    EXPECT_NE(logged.find(info("Compiled model extra/Third.mlmodelc in ")), std::string::npos) << logged;
    EXPECT_NE(logged.find(" ms :: "), std::string::npos) << logged;
}

TEST_F(ModelLoading, NoNamesLoadNothing) {
    placeBundle(campPlusFolder() / "CamPlusPreprocessor.mlmodelc", "no_metadata.mlmodelc");
    placeBundle(campPlusFolder() / "CamPlusPlus.mlmodelc", "no_metadata.mlmodelc");
    EXPECT_TRUE(ModelHub::loadModels(Repo::campPlus, {}, models, MLComputeUnits::all, std::nullopt, config,
                                     recordProgress())
                    .empty());
    // Without a model there is no report between the cache hit and the end, and the fraction goes
    // straight from 0.5 to 1.0.
    EXPECT_EQ(progress, (std::vector<DownloadProgress>{{0.5, DownloadPhase::downloading(0, 0)},
                                                       {1.0, DownloadPhase::compiling("")}}));
}

TEST_F(ModelLoading, AMissingCacheIsDownloadedFirst) {
    serveDiarizer();
    const auto loaded = loadDiarizer();
    EXPECT_EQ(loaded.size(), 2u);
    EXPECT_EQ(FileIO::read(diarizerFolder() / ".aurivox-revision"), std::string(diarizerCommit) + "\n");
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), (DownloadProgress{0, DownloadPhase::listing()}));
    // Two models end the list with three reports: 0.5 for the first, 0.75 for the second and the
    // closing 1.0. The first compile report is therefore third from the end.
    EXPECT_EQ(progress[progress.size() - 3], (DownloadProgress{0.5, DownloadPhase::compiling(diarizerModels[0])}));
    EXPECT_EQ(progress.back(), (DownloadProgress{1.0, DownloadPhase::compiling("")}));
}

TEST_F(ModelLoading, APinnedCacheWithoutMarkerIsStale) {
    serveDiarizer();
    cacheDiarizer("scale_add.mlmodelc", false);
    // Offline mode brings the staleness to light: nothing can be fetched, so the call must fail if
    // it does not accept the cache.
    HFClient::setOfflineMode(true);
    LogCapture log;
    try {
        loadDiarizer();
        FAIL() << "no error";
    } catch (const DownloadError& failure) {
        EXPECT_EQ(failure.kind(), DownloadError::Kind::modelMissing);
        EXPECT_EQ(failure.repo(), "speaker-diarization");
        // Both names are reported as missing although both bundles lie on disk; a stale cache
        // counts as if it held nothing.
        EXPECT_EQ(failure.missing(), diarizerModels);
    }
    const std::string logged = log.release();
    EXPECT_NE(logged.find(error("Offline mode: required models missing at " + diarizerFolder().string() +
                                ": [\"pyannote_segmentation.mlmodelc\", \"wespeaker_v2.mlmodelc\"]")),
              std::string::npos)
        << logged;
    EXPECT_NE(logged.find(warning("Offline mode: load failed and re-download blocked. ")), std::string::npos);
    // find gives the first position of each tag, so this checks that the error is logged before
    // the warning.
    EXPECT_LT(logged.find("[ERROR]"), logged.find("[WARN]"));
    EXPECT_EQ(files.requests(), 0);

    HFClient::setOfflineMode(false);
    EXPECT_EQ(loadDiarizer().size(), 2u);
    // Five files make up the served repository, so the whole of it was fetched and nothing of the
    // unmarked cache was reused.
    EXPECT_EQ(files.fileRequests().size(), 5u) << "fetched again for the pinned revision";
}

TEST_F(ModelLoading, OneCorruptBundleIsRepairedByOnePurgeAndOneDownload) {
    serveDiarizer();
    cacheDiarizer("broken.mlmodelc");
    LogCapture log;
    const auto loaded = loadDiarizer();
    const std::string logged = log.release();
    EXPECT_EQ(loaded.size(), 2u);
    // Equal bytes show that the unreadable network was replaced by the hub's copy.
    EXPECT_EQ(FileIO::read(diarizerFolder() / "pyannote_segmentation.mlmodelc" / "model.onnx"),
              FileIO::read(testModel("scale_add.mlmodelc") / "model.onnx"));
    // The repair covers the whole repository: the intact second bundle is deleted and downloaded
    // again as well.
    EXPECT_EQ(files.fileRequests().size(), 5u);
    EXPECT_EQ(occurrences(logged, warning("First load failed: ")), 1) << logged;
    // The size diagnosis belongs to a second failure, and here the second load succeeds.
    EXPECT_EQ(logged.find("Load still failing"), std::string::npos);
    EXPECT_EQ(occurrences(logged, info("Deleting cache and re-downloading\u2026")), 1) << logged;
    EXPECT_EQ(occurrences(logged, info("Successfully deleted corrupted cache at " + diarizerFolder().string())), 1);
}

TEST_F(ModelLoading, ABundleFailingItsLayoutCheckIsRepairedToo) {
    serveDiarizer();
    cacheDiarizer();
    // The bundle folder stays, and a presence check accepts a folder, so the loss shows only once
    // the bundle's layout is checked.
    fs::remove(diarizerFolder() / "wespeaker_v2.mlmodelc" / "model.onnx");
    EXPECT_EQ(loadDiarizer().size(), 2u);
    EXPECT_TRUE(fs::exists(diarizerFolder() / "wespeaker_v2.mlmodelc" / "model.onnx"));
    EXPECT_EQ(files.fileRequests().size(), 5u);
}

TEST_F(ModelLoading, OfflineACorruptCacheIsLeftUntouched) {
    cacheDiarizer("broken.mlmodelc");
    HFClient::setOfflineMode(true);
    LogCapture log;
    // The runtime's own error reaches the caller, not a DownloadError about the blocked download.
    EXPECT_THROW(loadDiarizer(), MLModelError);
    const std::string logged = log.release();
    EXPECT_NE(logged.find(warning("Offline mode: load failed and re-download blocked. ")), std::string::npos)
        << logged;
    // The unreadable network is still there: without a way to fetch a replacement, nothing is
    // deleted.
    EXPECT_EQ(FileIO::read(diarizerFolder() / "pyannote_segmentation.mlmodelc" / "model.onnx"),
              FileIO::read(testModel("broken.mlmodelc") / "model.onnx"));
    EXPECT_TRUE(fs::exists(diarizerFolder() / ".aurivox-revision"));
    EXPECT_EQ(logged.find("Load still failing"), std::string::npos) << "no diagnosis offline";
    EXPECT_EQ(files.requests(), 0);
}

TEST_F(ModelLoading, TwoFailuresPurgeOnceDiagnoseOnceAndThrowTheSecond) {
    serveDiarizer("broken.mlmodelc");  // the hub itself serves a network the runtime cannot read
    LogCapture log;
    EXPECT_THROW(loadDiarizer(), MLModelError);
    const std::string logged = log.release();
    EXPECT_EQ(occurrences(logged, warning("First load failed: ")), 1) << logged;
    // Two rounds of five files. A third round would make fifteen, so the repair is tried only
    // once.
    EXPECT_EQ(files.fileRequests().size(), 10u) << "downloaded once per attempt";
    // Each round fetches five files, but the diagnosis counts four: it covers the required models
    // and not everything that was downloaded.
    EXPECT_EQ(occurrences(logged, error("Load still failing but all 4 required speaker-diarization files match their "
                                        "published HuggingFace sizes \u2014 the download is intact and re-downloading "
                                        "cannot fix this. The model likely cannot run on this hardware/OS; try a "
                                        "different precision or variant.")),
              1)
        << logged;
}

TEST_F(ModelLoading, ATransientFailureKeepsTheCacheForAResume) {
    serveDiarizer();
    files.failWith("wespeaker_v2.mlmodelc/weights/weight.bin", 503);
    LogCapture log;
    try {
        loadDiarizer();
        FAIL() << "no error";
    } catch (const DownloadError& failure) {
        // A 503 that outlasts the retries surfaces as rateLimited, which the loader treats as
        // passing and not as a sign of a corrupt cache.
        EXPECT_EQ(failure.kind(), DownloadError::Kind::rateLimited);
    }
    const std::string logged = log.release();
    EXPECT_NE(logged.find(warning("Load failed with transient network error; preserving model cache for resume. ")),
              std::string::npos)
        << logged;
    EXPECT_EQ(waits.size(), 3u) << "the transfer's own retries, not waited for real";
    // The bundle that arrived before the failure is kept, so a later call need not fetch it again.
    EXPECT_TRUE(fs::exists(diarizerFolder() / "pyannote_segmentation.mlmodelc" / "model.onnx"));
    EXPECT_EQ(logged.find("First load failed"), std::string::npos);
}

TEST_F(ModelLoading, ACancelledLoadKeepsTheCache) {
    serveCampPlus();
    placeBundle(campPlusFolder() / "CamPlusPreprocessor.mlmodelc", "no_metadata.mlmodelc");
    std::stop_source stop;
    // Requested before the call, so the outcome does not depend on timing.
    stop.request_stop();
    LogCapture log;
    // The model asked for is not the one in the cache, so the load cannot be met from disk and has
    // to turn to the hub.
    EXPECT_THROW(ModelHub::loadModels(Repo::campPlus, {"CamPlusPlus.mlmodelc"}, models, MLComputeUnits::all,
                                      std::nullopt, config, {}, stop.get_token()),
                 platform::foundation::CancellationError);
    const std::string logged = log.release();
    EXPECT_TRUE(fs::exists(campPlusFolder() / "CamPlusPreprocessor.mlmodelc" / "model.onnx"));
    EXPECT_EQ(logged.find("First load failed"), std::string::npos) << logged;
    // Cancelling is the caller's wish, so it is logged as information and not as a warning.
    EXPECT_NE(logged.find(info("Load cancelled; preserving model cache. ")), std::string::npos) << logged;
}

TEST_F(ModelLoading, TheDiagnosisNamesTruncatedFiles) {
    serveDiarizer();
    cacheDiarizer();
    // Cuts the file from its published 3000 bytes to 1000; the other files keep their full size.
    FileIO::write(diarizerFolder() / "wespeaker_v2.mlmodelc" / "weights" / "weight.bin", patternBody(1000));
    LogCapture log;
    ModelHub::logLoadFailureSizeDiagnosis(Repo::diarizer, models, {"pyannote_segmentation.mlmodelc",
                                                                   "wespeaker_v2.mlmodelc"});
    const std::string logged = log.release();
    EXPECT_EQ(occurrences(logged, error("Load still failing and 1 speaker-diarization file is smaller than "
                                        "its published HuggingFace size \u2014 the cache is truncated; clear it "
                                        "(ModelHub.clearCache) and re-download: "
                                        "wespeaker_v2.mlmodelc/weights/weight.bin (1000/3000 bytes)")),
              1)
        << logged;
    // The diagnosis looks only into folders that belong to the given names, so the hub's `unused`
    // folder is never listed.
    for (const auto& listing : files.listings()) EXPECT_EQ(listing.find("unused"), std::string::npos) << listing;

    // Two short files are counted as two.
    FileIO::write(diarizerFolder() / "pyannote_segmentation.mlmodelc" / "model.onnx", "cut");
    // The first capture has been released by now, so standard error is free for a second one.
    LogCapture again;
    ModelHub::logLoadFailureSizeDiagnosis(Repo::diarizer, models, {"pyannote_segmentation.mlmodelc",
                                                                   "wespeaker_v2.mlmodelc"});
    const std::string twice = again.release();
    // The weights are still cut from the first half; with model.onnx down to 3 bytes that makes
    // two, and the wording changes to the plural. The match stops before the file names.
    EXPECT_EQ(occurrences(twice, error("Load still failing and 2 speaker-diarization files are smaller than their "
                                       "published HuggingFace sizes \u2014 the cache is truncated; ")),
              1)
        << twice;
}

TEST_F(ModelLoading, TheDiagnosisOfASubPathRepositoryListsFromTheSubPath) {
    serveEou();
    LogCapture log;
    // Nothing is cached, yet only the decoder's network is reported. The hub keeps vocab.json at
    // the repository root, which a listing that starts in 160ms does not reach.
    ModelHub::logLoadFailureSizeDiagnosis(Repo::parakeetEou160, models, {"decoder.mlmodelc", "vocab.json"});
    const std::string logged = log.release();
    // Taken from the test model itself, so the expected text follows the file if it is replaced.
    const auto size = fs::file_size(testModel("no_metadata.mlmodelc") / "model.onnx");
    EXPECT_NE(logged.find("Load still failing and 1 parakeet-eou-streaming/160ms file is smaller than its "
                          "published HuggingFace size \u2014 the cache is truncated; clear it (ModelHub.clearCache) "
                          "and re-download: decoder.mlmodelc/model.onnx (0/" +
                          std::to_string(size) + " bytes)"),
              std::string::npos)
        << logged;
    const auto listings = files.listings();
    ASSERT_FALSE(listings.empty());
    EXPECT_EQ(listings.front(), std::string(eouRepo) + "@main:160ms");
    // The encoder was not among the given names, so its folder is not opened.
    for (const auto& listing : listings) {
        EXPECT_EQ(listing.find("streaming_encoder"), std::string::npos) << listing;
    }
}

TEST_F(ModelLoading, TheDiagnosisIsSilentOfflineAndAWarningWhenTheHubFails) {
    HFClient::setOfflineMode(true);
    {
        LogCapture log;
        ModelHub::logLoadFailureSizeDiagnosis(Repo::diarizer, models, {"a.mlmodelc"});
        // Offline, the diagnosis returns before it asks the hub or logs anything.
        EXPECT_EQ(log.release(), "");
        EXPECT_EQ(files.requests(), 0);
    }
    HFClient::setOfflineMode(false);
    LogCapture log;
    ModelHub::logLoadFailureSizeDiagnosis(Repo::diarizer, models, {"a.mlmodelc"});  // nothing served: 404
    // The hub's failure ends in a warning and does not leave the call as an exception, so it
    // cannot hide the load error being diagnosed.
    EXPECT_NE(log.release().find(warning("Load-failure size diagnosis unavailable: ")), std::string::npos);
}

}  // namespace
