/*
 * Exercises ModelHub::loadWithRecovery, which completes a cached model folder from the hub if
 * needed and then runs the caller's load step. When the step fails for an ordinary reason, the
 * folder is purged, downloaded again and the step run a second time; cancellation, transient
 * download errors and offline mode keep the cache instead. The fixture lays out a complete cache,
 * a test damages it or makes the step throw, and then the step's runs, the requests and the
 * surviving files are compared. The closing tests cover clearing one cache or all of them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "aurivox/shared/download/DownloadError.h"
#include "aurivox/shared/download/LogCapture.h"
#include "aurivox/shared/download/ModelHub.h"
#include "aurivox/shared/download/RepositoryHubTest.h"
#include "platform/foundation/CancellationError.h"
#include "platform/foundation/FileIO.h"
#include "support/ScopedEnv.h"

using namespace aurivox;
using aurivox::testing::LogCapture;
using aurivox::testing::occurrences;
using platform::foundation::CancellationError;
using platform::foundation::FileIO;

namespace {

namespace fs = std::filesystem;

// What each load asks for. cacheCampPlus() has to put all three in place, or the tests that expect
// no request would start a download.
const std::set<std::string> campPlusFiles{"CamPlusPlus.mlmodelc", "CamPlusPreprocessor.mlmodelc", "vocab.json"};

class LoadStepRecovery : public aurivox::testing::RepositoryHubTest {
protected:
    // The base class goes first, since the lines after it add to the hub it provides.
    void SetUp() override {
        RepositoryHubTest::SetUp();
        serveCampPlus();
        files.put(campPlusRepo, "main", "vocab.json", "[\"a\"]");
    }

    // Tests damage and inspect the cache through this path, so it has to be the folder that
    // loadWithRecovery uses for Repo::campPlus.
    fs::path cacheFolder() const { return models / "campplus"; }

    // Writes the cache directly, without the hub, so the request count is still zero when the test
    // starts its load.
    void cacheCampPlus() {
        placeBundle(cacheFolder() / "CamPlusPreprocessor.mlmodelc", "no_metadata.mlmodelc");
        placeBundle(cacheFolder() / "CamPlusPlus.mlmodelc", "scale_add.mlmodelc");
        FileIO::write(cacheFolder() / "vocab.json", "[\"a\"]");
    }

    // Runs loadWithRecovery with a load step that counts its runs and answers by `step`.
    template <typename Step>
    auto recover(Step step) {
        return ModelHub::loadWithRecovery(Repo::campPlus, models, campPlusFiles, std::nullopt, config,
                                          recordProgress(), [&] {
                                              // Counted before the step runs, so a run that throws
                                              // is included, and the step receives 1 on its first
                                              // run and 2 on the retry.
                                              ++loads;
                                              return step(loads);
                                          });
    }

    static std::string warning(const std::string& message) { return "[WARN] [Aurivox.DownloadUtils] " + message; }
    // Matches from the colon on and leaves the start of the line open, whereas warning() includes
    // the level.
    static std::string info(const std::string& message) { return ":DownloadUtils] " + message; }

    int loads = 0;
};

TEST_F(LoadStepRecovery, ACompleteCacheRunsTheStepWithoutTheNetwork) {
    cacheCampPlus();
    LogCapture log;
    const std::string value = recover([](int) { return std::string("models"); });
    const std::string logged = log.release();
    EXPECT_EQ(value, "models");
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(files.requests(), 0);
    EXPECT_TRUE(progress.empty()) << "no progress of its own";
    EXPECT_EQ(occurrences(logged, info("Found campplus locally, no download needed")), 1) << logged;
}

TEST_F(LoadStepRecovery, AStepReturningNothingIsSupported) {
    cacheCampPlus();
    bool filled = false;
    // The empty braces stand where recover() passes its progress recorder, so this also covers a
    // call without one. The step returns void, which loadWithRecovery has to pass through.
    ModelHub::loadWithRecovery(Repo::campPlus, models, campPlusFiles, std::nullopt, config, {},
                               [&filled] { filled = true; });
    EXPECT_TRUE(filled);
}

TEST_F(LoadStepRecovery, AHalfWrittenBundleIsDownloadedBeforeTheStepRuns) {
    cacheCampPlus();
    // Leaves the bundle as an interrupted download would: its folder is there, but the model is
    // missing and a .partial file remains. A check for the folder alone would take it as complete.
    fs::remove(cacheFolder() / "CamPlusPlus.mlmodelc" / "model.onnx");
    FileIO::write(cacheFolder() / "CamPlusPlus.mlmodelc" / "model.onnx.partial", "half");
    LogCapture log;
    // Looks for the file inside the step, because it has to be back by the time the step runs and
    // not merely when the call returns.
    const bool complete =
        recover([this](int) { return fs::exists(cacheFolder() / "CamPlusPlus.mlmodelc" / "model.onnx"); });
    const std::string logged = log.release();
    EXPECT_TRUE(complete);
    // One run: the repair comes before the step and is not a retry after a failure.
    EXPECT_EQ(loads, 1);
    EXPECT_FALSE(fs::exists(cacheFolder() / "CamPlusPlus.mlmodelc" / "model.onnx.partial"));
    EXPECT_FALSE(progress.empty()) << "the download reports its own progress";
    EXPECT_NE(logged.find(info("Models missing or incomplete in cache at " + cacheFolder().string() +
                               ": [\"CamPlusPlus.mlmodelc\"]")),
              std::string::npos)
        << logged;
}

TEST_F(LoadStepRecovery, OfflineAMissingFileFailsBeforeTheStep) {
    cacheCampPlus();
    fs::remove(cacheFolder() / "vocab.json");
    HFClient::setOfflineMode(true);
    LogCapture log;
    try {
        recover([](int) { return 0; });
        FAIL() << "no error";
    } catch (const DownloadError& error) {
        EXPECT_EQ(error.kind(), DownloadError::Kind::modelMissing);
        EXPECT_EQ(error.repo(), "campplus");
        // Only the absent file is named, not the bundles that are still in place.
        EXPECT_EQ(error.missing(), (std::vector<std::string>{"vocab.json"}));
    }
    const std::string logged = log.release();
    EXPECT_NE(logged.find("[ERROR] [Aurivox.DownloadUtils] Offline mode: required models missing or incomplete at " +
                          cacheFolder().string() + ": [\"vocab.json\"]"),
              std::string::npos)
        << logged;
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(files.requests(), 0);
}

TEST_F(LoadStepRecovery, AFailedDownloadReachesTheCallerUnchanged) {
    cacheCampPlus();
    fs::remove(cacheFolder() / "vocab.json");
    files.failWith("vocab.json", 404);
    try {
        recover([](int) { return 0; });
        FAIL() << "no error";
    } catch (const DownloadError& error) {
        EXPECT_EQ(error.kind(), DownloadError::Kind::downloadFailed);
    }
    // A failed download is not a failed step: the step does not run, and the purge that would
    // follow its failure does not happen either.
    EXPECT_EQ(loads, 0);
    EXPECT_TRUE(fs::exists(cacheFolder() / "CamPlusPlus.mlmodelc" / "model.onnx")) << "nothing deleted";
}

TEST_F(LoadStepRecovery, ACancelledStepKeepsTheCacheAndRunsOnce) {
    cacheCampPlus();
    LogCapture log;
    // The return type is spelled out because a lambda that only throws would otherwise be deduced
    // as returning void.
    EXPECT_THROW(recover([](int) -> int { throw CancellationError(); }), CancellationError);
    const std::string logged = log.release();
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(fs::exists(cacheFolder() / "CamPlusPlus.mlmodelc" / "model.onnx"));
    // Cancelling says nothing about the state of the files, so there is neither a purge nor a
    // second run.
    EXPECT_NE(logged.find(info("Load cancelled; preserving model cache. The operation was cancelled")),
              std::string::npos)
        << logged;
}

TEST_F(LoadStepRecovery, ATransientStepFailureKeepsTheCache) {
    cacheCampPlus();
    LogCapture log;
    // A stalled download thrown by the step itself counts as transient, unlike the runtime_error
    // in the next test, so the error goes to the caller after one run.
    EXPECT_THROW(recover([](int) -> int { throw DownloadError::stalled("x.bin", 120); }), DownloadError);
    EXPECT_NE(log.release().find(warning("Load failed with transient network error; preserving model cache for "
                                         "resume. ")),
              std::string::npos);
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(fs::exists(cacheFolder() / "vocab.json"));
}

TEST_F(LoadStepRecovery, AStepFailingTwiceIsRetriedOnceAfterOnePurgeAndOneDownload) {
    cacheCampPlus();
    // The hub does not serve this file, so its absence afterwards shows that the folder was
    // removed and not just written over.
    FileIO::write(cacheFolder() / "stale.bin", "from before");
    LogCapture log;
    try {
        // The run number in the text tells the two errors apart: the first may only be logged, the
        // second has to be thrown.
        recover([](int run) -> int { throw std::runtime_error("load " + std::to_string(run) + " failed"); });
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "load 2 failed") << "the second error reaches the caller";
    }
    const std::string logged = log.release();
    EXPECT_EQ(loads, 2);
    EXPECT_FALSE(fs::exists(cacheFolder() / "stale.bin")) << "purged";
    EXPECT_TRUE(fs::exists(cacheFolder() / "CamPlusPlus.mlmodelc" / "model.onnx")) << "downloaded again";
    // A second purge and download would raise this count, so it also shows that recovery stops
    // after one attempt.
    EXPECT_EQ(files.fileRequests().size(), 4u) << "one download: the two bundles' files and the vocabulary";
    EXPECT_EQ(occurrences(logged, warning("First load failed: load 1 failed")), 1) << logged;
    EXPECT_EQ(occurrences(logged, "[ERROR] [Aurivox.DownloadUtils] Load still failing but all 4 required campplus"),
              1)
        << logged;
}

TEST_F(LoadStepRecovery, ASecondStepThatSucceedsWins) {
    cacheCampPlus();
    // Run 1 throws, which sets off the purge and the download; run 2 returns 42, and the first
    // error does not reach the caller.
    const int value = recover([](int run) -> int {
        if (run == 1) throw std::runtime_error("corrupt");
        return 42;
    });
    EXPECT_EQ(value, 42);
    EXPECT_EQ(loads, 2);
}

TEST_F(LoadStepRecovery, ACancellationInTheSecondRunIsThrownWithoutDiagnosis) {
    cacheCampPlus();
    LogCapture log;
    EXPECT_THROW(recover([](int run) -> int {
                     if (run == 1) throw std::runtime_error("corrupt");
                     throw CancellationError();
                 }),
                 CancellationError);
    // The message belongs to a second genuine failure. A cancelled second run must not be reported
    // as if the fresh files had failed to load.
    EXPECT_EQ(log.release().find("Load still failing"), std::string::npos);
    EXPECT_EQ(loads, 2);
}

TEST_F(LoadStepRecovery, OfflineAFailingStepIsNeverRetried) {
    cacheCampPlus();
    HFClient::setOfflineMode(true);
    LogCapture log;
    // Offline, a purged cache could not be fetched again, so the first error is passed on and the
    // files stay.
    EXPECT_THROW(recover([](int) -> int { throw std::runtime_error("corrupt"); }), std::runtime_error);
    EXPECT_NE(log.release().find(warning("Offline mode: load failed and re-download blocked. corrupt")),
              std::string::npos);
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(fs::exists(cacheFolder() / "CamPlusPlus.mlmodelc" / "model.onnx"));
    EXPECT_EQ(files.requests(), 0);
}

TEST_F(LoadStepRecovery, ClearingOneCacheRemovesOnlyItsFolderAndSaysNothing) {
    cacheCampPlus();
    // Another repository's folder beside the first, to show that clearing does not reach beyond
    // its own.
    placeBundle(models / "speaker-diarization" / "pyannote_segmentation.mlmodelc", "no_metadata.mlmodelc");
    LogCapture log;
    ModelHub::clearCache(Repo::campPlus, models);
    ModelHub::clearCache(Repo::vad, models);  // never cached
    // An empty log covers both calls: clearing a folder that does not exist is neither an error
    // nor worth a warning.
    EXPECT_EQ(log.release(), "");
    EXPECT_FALSE(fs::exists(cacheFolder()));
    EXPECT_TRUE(fs::exists(models / "speaker-diarization"));
}

TEST_F(LoadStepRecovery, ClearingAllCachesRemovesTheDefaultModelsFolderAndTheHomeCache) {
    // Without this variable the cache root is .cache in the home folder, which is where the test
    // expects the removal.
    mirelo::testing::ScopedEnv noCacheFolder("XDG_CACHE_HOME", std::nullopt);
    const fs::path defaultModels = temp / "data" / "Aurivox" / "Models";
    placeBundle(defaultModels / "campplus" / "CamPlusPlus.mlmodelc", "no_metadata.mlmodelc");
    fs::create_directories(temp / "home" / ".cache" / "aurivox" / "x");
    // A neighbour of Models in the same data folder; only Models may go.
    fs::create_directories(temp / "data" / "Aurivox" / "Other");
    LogCapture log;
    ModelHub::clearAllCaches();
    std::string logged = log.release();
    EXPECT_FALSE(fs::exists(defaultModels));
    EXPECT_FALSE(fs::exists(temp / "home" / ".cache" / "aurivox"));
    EXPECT_TRUE(fs::exists(temp / "data" / "Aurivox" / "Other"));
    EXPECT_TRUE(fs::exists(temp / "home" / ".cache"));

    // The first capture has been released, so the second call needs one of its own, and its text
    // is appended for the count below.
    LogCapture again;
    ModelHub::clearAllCaches();  // nothing left to remove
    logged += again.release();
    // One message per call, hence two, even though the second call found nothing to remove.
    EXPECT_EQ(occurrences(logged, info("All model caches cleared")), 2) << logged;
}

TEST_F(LoadStepRecovery, ClearingAllCachesFollowsTheCacheFolder) {
    // Inside this test the local name hides the fixture's cacheFolder() function.
    mirelo::testing::ScopedEnv cacheFolder("XDG_CACHE_HOME", (temp / "xdg-cache").string());
    fs::create_directories(temp / "xdg-cache" / "aurivox" / "Models");
    // Present only to show that it is left alone while the variable points elsewhere.
    fs::create_directories(temp / "home" / ".cache" / "aurivox");
    ModelHub::clearAllCaches();
    // The whole aurivox folder goes, not just the Models folder in it, while the cache root itself
    // stays.
    EXPECT_FALSE(fs::exists(temp / "xdg-cache" / "aurivox"));
    EXPECT_TRUE(fs::exists(temp / "xdg-cache"));
    EXPECT_TRUE(fs::exists(temp / "home" / ".cache" / "aurivox"));  // not the cache root while the variable is set
}

}  // namespace
