/*
 * Builds a VadManager against a file server run by the fixture and checks what the constructor
 * does with the model cache. A test serves a bundle, plants a broken one in the cache folder, or
 * does both, then constructs the manager and judges it by its log, the files left in the cache and
 * the request count. The served files, the temporary folder and the progress list come from the
 * base fixture. Log capture has to start before the construction, since loading and repair happen
 * inside the constructor.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "aurivox/shared/download/HFClient.h"
#include "aurivox/shared/download/LogCapture.h"
#include "aurivox/shared/download/RepositoryHubTest.h"
#include "aurivox/vad/VadManager.h"
#include "aurivox/vad/VadTestModels.h"
#include "platform/coreml/MLModelError.h"
#include "platform/foundation/FileIO.h"

using namespace aurivox;
using aurivox::testing::LogCapture;
using aurivox::testing::occurrences;
using aurivox::testing::vadBundle;
using platform::foundation::FileIO;

namespace {

namespace fs = std::filesystem;

constexpr const char* repo = "Orvella/silero-vad-coreml";
constexpr const char* bundleName = "silero-vad-unified-256ms-v6.2.1.mlmodelc";

std::vector<float> loudChunk() {
    std::vector<float> samples(VadManager::chunkSize);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.2f * std::sin(0.07f * static_cast<float>(i));
    return samples;
}

class VadManagerHub : public aurivox::testing::RepositoryHubTest {
protected:
    fs::path base() const { return temp / "base"; }
    fs::path cache() const { return base() / "Models" / "silero-vad"; }

    // Whatever model is chosen goes out under bundleName, so a broken one reaches the manager as
    // if it were the real one.
    void serve(const std::string& model = "silero") { files.putFolder(repo, "main", bundleName, vadBundle(model)); }

    // A complete cache at the current revision whose bundle cannot be read.
    void brokenCache() {
        // The copy below does not create missing parent folders, so the cache folder has to exist
        // first.
        fs::create_directories(cache());
        fs::copy(vadBundle("silero_broken"), cache() / bundleName, fs::copy_options::recursive);
        FileIO::write(cache() / ".aurivox-revision", "main\n");
    }

    static std::string warning(const std::string& message) { return "[WARN] [Aurivox.DownloadUtils] " + message; }
    // Matches from the colon before the category onwards and leaves the start of the log line
    // open, unlike warning(), which pins the whole prefix.
    static std::string info(const std::string& category, const std::string& message) {
        return ":" + category + "] " + message;
    }
};

TEST_F(VadManagerHub, AModelDirectoryIsTheBaseOfItsModelsFolder) {
    serve();
    LogCapture log;
    VadManager manager(VadConfig::defaultConfig(), base(), recordProgress());
    const std::string logged = log.release();
    EXPECT_TRUE(manager.isAvailable());
    EXPECT_TRUE(fs::exists(cache() / bundleName / "model.onnx"));
    EXPECT_GT(files.requests(), 0);
    // Stops the test here when no progress was recorded, because back() on an empty vector is
    // undefined.
    ASSERT_FALSE(progress.empty());
    EXPECT_DOUBLE_EQ(progress.back().fractionCompleted, 1.0);
    EXPECT_TRUE(manager.processChunk(loudChunk()).isVoiceActive);
    EXPECT_NE(logged.find(info("VadManager", "VAD model loaded successfully")), std::string::npos) << logged;
    EXPECT_TRUE(std::regex_search(logged, std::regex(":VadManager\\] VAD system initialized in [0-9]+\\.[0-9]{2}s")))
        << logged;
}

TEST_F(VadManagerHub, WithoutADirectoryTheModelsGoToApplicationSupport) {
    serve();
    VadManager manager;
    EXPECT_TRUE(manager.isAvailable());
    EXPECT_TRUE(fs::exists(temp / "data" / "Aurivox" / "Models" / "silero-vad" / bundleName / "model.onnx"));
    // A second detector finds the cache and asks the hub for nothing.
    files.resetCounts();
    VadManager again(VadConfig::defaultConfig());
    EXPECT_EQ(files.fileRequests().size(), 0u);
}

TEST_F(VadManagerHub, ACorruptBundleIsPurgedAndFetchedOnceMore) {
    serve();
    brokenCache();
    LogCapture log;
    VadManager manager(VadConfig::defaultConfig(), base());
    const std::string logged = log.release();
    EXPECT_TRUE(manager.isAvailable());
    // Equal bytes show that the served bundle replaced the broken one, which a successful load
    // alone would not prove.
    EXPECT_EQ(FileIO::read(cache() / bundleName / "model.onnx"), FileIO::read(vadBundle("silero") / "model.onnx"));
    EXPECT_EQ(occurrences(logged, warning("First load failed: ")), 1) << logged;
    EXPECT_EQ(occurrences(logged, info("DownloadUtils", "Deleting cache and re-downloading\u2026")), 1) << logged;
}

TEST_F(VadManagerHub, ASecondFailedLoadIsThrownAfterOneRepair) {
    // The hub serves the same broken bundle, so the repaired cache fails to load as well and the
    // error has to come out.
    serve("silero_broken");
    brokenCache();
    LogCapture log;
    EXPECT_THROW(VadManager(VadConfig::defaultConfig(), base()), platform::coreml::MLModelError);
    const std::string logged = log.release();
    EXPECT_EQ(occurrences(logged, warning("First load failed: ")), 1) << logged;
}

TEST_F(VadManagerHub, OfflineABrokenCacheIsKeptAndTheErrorThrown) {
    brokenCache();
    // Set before the construction, because the first load and any repair take place there.
    HFClient::setOfflineMode(true);
    LogCapture log;
    EXPECT_THROW(VadManager(VadConfig::defaultConfig(), base()), platform::coreml::MLModelError);
    const std::string logged = log.release();
    EXPECT_NE(logged.find(warning("Offline mode: load failed and re-download blocked. ")), std::string::npos)
        << logged;
    // The broken bytes are still in place: with no way to fetch a replacement, the cache is not
    // deleted.
    EXPECT_EQ(FileIO::read(cache() / bundleName / "model.onnx"),
              FileIO::read(vadBundle("silero_broken") / "model.onnx"));
    EXPECT_EQ(files.requests(), 0);
}

}  // namespace
