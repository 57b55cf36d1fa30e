/*
 * Loads the Chatterbox models from a cache folder backed by a synthetic hub and checks which files
 * are requested, logged, replaced or left alone. A typical test links a complete cache, then
 * removes or spoils an auxiliary file there or on the hub, and calls ChatterboxModels::load. The
 * damage has to come after the linking and before the load. The outcome is read from three places:
 * the returned models or thrown error, the hub's record of requests, and the captured log. Offline
 * tests flip the HFClient switch first and expect no request at all.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <set>
#include <string>

#include "aurivox/ModelNames.h"
#include "aurivox/shared/download/AssetDownloader.h"
#include "aurivox/shared/download/DownloadError.h"
#include "aurivox/shared/download/HFClient.h"
#include "aurivox/shared/download/LogCapture.h"
#include "aurivox/shared/download/RepositoryHubTest.h"
#include "aurivox/tts/chatterbox/ChatterboxError.h"
#include "aurivox/tts/chatterbox/ChatterboxTestModels.h"
#include "aurivox/tts/chatterbox/detail/ChatterboxRepository.h"
#include "aurivox/tts/chatterbox/multilingual/ChatterboxModels.h"
#include "platform/foundation/FileIO.h"
#include "support/ThrownBy.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using mirelo::testing::thrownBy;
using platform::foundation::FileIO;
using Models = testing::ChatterboxTestModels;
namespace Names = ModelNames::Chatterbox;

// The error for a tables file holding just "bad": three bytes, fewer than the eight that give the
// header length at the start of a safetensors file.
const std::string corruptTables = "Chatterbox asset is malformed: tables.safetensors: truncated header";

std::string chatterboxModelsWarning(const std::string& message) { return "[WARN] [Aurivox.ChatterboxModels] " + message; }

// The hub holding the engine's whole repository and a README the download leaves alone.
class ChatterboxModelsTest : public testing::RepositoryHubTest {
protected:
    void SetUp() override {
        RepositoryHubTest::SetUp();
        Models::serve(files);
        files.put(Models::repository, "main", "README.md", "# Chatterbox");
    }

    fs::path repoDir() const { return models / "chatterbox-multilingual"; }

    // A multiset keeps repeats, so a file fetched twice counts as 2 and a needless second fetch
    // shows up.
    std::multiset<std::string> requested() {
        const auto paths = files.fileRequests();
        return {paths.begin(), paths.end()};
    }
    // Sums requests over the auxiliary files, repeats included; model files and listings do not
    // count.
    static int auxRequests(const std::multiset<std::string>& paths) {
        int count = 0;
        for (const auto file : Names::auxFiles) count += static_cast<int>(paths.count(std::string(file)));
        return count;
    }
    // Removing the entry first makes the write create a new file. If the entry is a link, writing
    // straight to it would change the file it points to.
    void corrupt(const std::string& file) {
        fs::remove(repoDir() / file);
        FileIO::write(repoDir() / file, "bad");
    }
};

// Offline mode turns an attempted download into an error, and the request count and empty progress
// confirm that the cache alone was enough.
TEST_F(ChatterboxModelsTest, ACompleteCacheLoadsOfflineWithoutARequest) {
    Models::linkCache(models);
    HFClient::setOfflineMode(true);
    testing::LogCapture log;
    const auto loaded = ChatterboxModels::load(models, recordProgress());
    const std::string logged = log.release();
    EXPECT_EQ(files.requests(), 0);
    EXPECT_TRUE(progress.empty());
    EXPECT_EQ(loaded.repoDir, repoDir());
    EXPECT_EQ(loaded.tables.textEmb.rows, 2454);
    EXPECT_EQ(loaded.tables.speechPos.rows, 1024);
    EXPECT_EQ(loaded.voice.condEmb.rows, 34);
    // Rows lie one after another, 1024 values each, so this is row 1234, column 5, at index
    // 1263621. A wrong row width or offset would read another value.
    EXPECT_EQ(loaded.tables.textEmb.values[1234 * 1024 + 5], Models::info()["textEmbSample"][0].get<float>());
    EXPECT_EQ(loaded.tokenizer->encode("hello", "en"), (std::vector<std::int64_t>{704, 55}));
    for (const auto& model : {loaded.prefill, loaded.decode, loaded.flow, loaded.vocoder}) {
        EXPECT_EQ(model->configuration().computeUnits, platform::coreml::MLComputeUnits::cpuAndGPU);
    }
    EXPECT_EQ(logged.find("[WARN]"), std::string::npos) << logged;
    EXPECT_NE(logged.find("Chatterbox assets found in cache at " + repoDir().string()), std::string::npos);
}

// One missing auxiliary file fails the cache check, so the repository is listed again. The
// tokenizer's single request is also the whole auxiliary sum, which shows that the tables and the
// voice were kept.
TEST_F(ChatterboxModelsTest, OnlyTheTokenizerMissingDownloadsTheRepositoryAndFetchesThatFile) {
    Models::linkCache(models);
    fs::remove(repoDir() / Names::tokenizerFile);
    testing::LogCapture log;
    const auto loaded = ChatterboxModels::load(models);
    const std::string logged = log.release();
    const auto paths = requested();
    EXPECT_EQ(paths.count(std::string(Names::tokenizerFile)), 1u);
    EXPECT_EQ(auxRequests(paths), 1);
    EXPECT_FALSE(files.listings().empty());
    EXPECT_TRUE(fs::is_regular_file(repoDir() / Names::tokenizerFile));
    EXPECT_EQ(loaded.tokenizer->unkId(), 1);
    EXPECT_NE(logged.find("Downloading Chatterbox Multilingual CoreML assets from HuggingFace\u2026"),
              std::string::npos);
    EXPECT_NE(logged.find("Fetching chatterbox tokenizer/grapheme_mtl_merged_expanded_v1.json from " +
                          hub.baseURL() + "/" + Models::repository +
                          "/resolve/main/tokenizer/grapheme_mtl_merged_expanded_v1.json"),
              std::string::npos)
        << logged;
}

// The spoiled file still exists, so the cache check passes and the fault appears only on parsing.
// Recovery then replaces the whole auxiliary set, not just the file that failed.
TEST_F(ChatterboxModelsTest, TruncatedTablesAreDeletedAndFetchedAgainOnceOnline) {
    Models::linkCache(models);
    corrupt(std::string(Names::tablesFile));
    testing::LogCapture log;
    const auto loaded = ChatterboxModels::load(models);
    const std::string logged = log.release();
    EXPECT_EQ(testing::occurrences(logged, chatterboxModelsWarning("Aux assets failed to load (" + corruptTables + "); re-fetching")), 1)
        << logged;
    EXPECT_EQ(testing::occurrences(logged, "[WARN]"), 1);
    EXPECT_EQ(auxRequests(requested()), 3);  // all three, once each
    EXPECT_EQ(files.listings().size(), 0u);  // the cache check passed: no repository download
    EXPECT_EQ(loaded.voice.embedding[0], Models::info()["embedding0"].get<float>());

    // Still bad on the hub: the second failure is thrown, after one more round.
    files.put(Models::repository, "main", std::string(Names::tablesFile), "bad");
    // The first load left good tables in the cache. Without spoiling them again, this load would
    // succeed from the cache and never meet the bad copy on the hub.
    corrupt(std::string(Names::tablesFile));
    // Clears the first load's three requests, so the 3 below belongs to the second load alone; a
    // further retry would make it 6.
    files.resetCounts();
    EXPECT_EQ(thrownBy<ChatterboxError>([&] { ChatterboxModels::load(models); }).errorDescription(), corruptTables);
    EXPECT_EQ(auxRequests(requested()), 3);
}

// Offline, nothing could replace a deleted file, so the load reports the parse error and keeps the
// cache as it was.
TEST_F(ChatterboxModelsTest, OfflineTruncatedTablesFailWithoutDeletingAnything) {
    Models::linkCache(models);
    corrupt(std::string(Names::tablesFile));
    HFClient::setOfflineMode(true);
    testing::LogCapture log;
    EXPECT_EQ(thrownBy<ChatterboxError>([&] { ChatterboxModels::load(models); }).errorDescription(), corruptTables);
    const std::string logged = log.release();
    EXPECT_EQ(testing::occurrences(
                  logged, chatterboxModelsWarning("Offline mode: aux assets failed to load and re-fetch blocked. " + corruptTables)),
              1)
        << logged;
    EXPECT_EQ(files.requests(), 0);
    for (const auto file : Names::auxFiles) EXPECT_TRUE(fs::exists(repoDir() / file)) << file;
    // Existence alone would not show that the spoiled file was left untouched; its content does.
    EXPECT_EQ(FileIO::read(repoDir() / Names::tablesFile), "bad");
}

// Both files are gone from the cache, but the hub still has the tables. They are stored and
// survive the voice's 404, and no partial voice file is left behind.
TEST_F(ChatterboxModelsTest, AVoiceTheHubLacksFailsWithItsStatusAndTheTablesStay) {
    Models::linkCache(models);
    fs::remove(repoDir() / Names::tablesFile);
    fs::remove(repoDir() / Names::defaultVoiceFile);
    files.remove(Models::repository, "main", std::string(Names::defaultVoiceFile));
    const auto error = thrownBy<AssetDownloader::Error>([&] { ChatterboxModels::load(models); });
    EXPECT_EQ(error.statusCode(), 404);
    EXPECT_EQ(error.description(), "chatterbox tables/voice-default.safetensors");
    EXPECT_TRUE(fs::is_regular_file(repoDir() / Names::tablesFile));
    EXPECT_FALSE(fs::exists(repoDir() / Names::defaultVoiceFile));
}

// With an empty cache, load already stops at the repository download. The single-file fetch is
// therefore called directly, to show that it obeys the switch by itself. Neither path creates the
// folder.
TEST_F(ChatterboxModelsTest, TheOfflineSwitchBindsTheRepositoryDownloadAndEverySingleFetch) {
    HFClient::setOfflineMode(true);
    EXPECT_EQ(thrownBy<DownloadError>([&] { ChatterboxModels::load(models); }).kind(),
              DownloadError::Kind::networkDisabled);
    const std::array<std::string_view, 1> tokenizer{Names::tokenizerFile};
    const auto single = thrownBy<DownloadError>([&] {
        detail::ChatterboxRepository::ensure(repoDir(), {Models::repository, "chatterbox-multilingual", "chatterbox"},
                                           tokenizer, ChatterboxModels::logger(), {});
    });
    EXPECT_EQ(single.kind(), DownloadError::Kind::networkDisabled);
    EXPECT_EQ(files.requests(), 0);
    EXPECT_FALSE(fs::exists(repoDir()));
}

// The voice is missing in the cache and on the hub, so its address is logged and the fetch then
// fails; the log must stay masked on that path too.
TEST_F(ChatterboxModelsTest, AuxiliaryFetchesQuoteNoCredentials) {
    Models::linkCache(models);
    fs::remove(repoDir() / Names::defaultVoiceFile);
    files.remove(Models::repository, "main", std::string(Names::defaultVoiceFile));
    std::string address = hub.baseURL();
    // The 3 steps over "://", which puts the user and password directly before the host.
    address.insert(address.find("://") + 3, "reader:hunter2@");
    registry.emplace("REGISTRY_URL", address);
    testing::LogCapture log;
    EXPECT_THROW(ChatterboxModels::load(models), AssetDownloader::Error);
    const std::string logged = log.release();
    EXPECT_EQ(logged.find("hunter2"), std::string::npos) << logged;
    // Proves that the address was logged, with both parts masked; the check above would also pass
    // on an empty log.
    EXPECT_NE(logged.find("Fetching chatterbox tables/voice-default.safetensors from http://***:***@"),
              std::string::npos)
        << logged;
}

}  // namespace
}  // namespace aurivox
