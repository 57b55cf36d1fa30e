/*
 * Loads the Wisp model set from a cache folder and a synthetic hub, and checks what is requested,
 * logged, deleted and thrown for each state of the cache. A typical test links a full cache,
 * damages one part, calls load and then reads the hub's request counts beside the captured log.
 * Two recovery paths are kept apart: a missing file fails the cache check and starts a repository
 * download, while a present but unreadable side file passes it and leads to a re-fetch of the side
 * files alone. Offline mode has to be set before load, and then neither path may send a request.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "aurivox/ModelNames.h"
#include "aurivox/shared/download/AssetDownloader.h"
#include "aurivox/shared/download/DownloadError.h"
#include "aurivox/shared/download/LogCapture.h"
#include "aurivox/shared/download/RepositoryHubTest.h"
#include "aurivox/tts/chatterbox/ChatterboxError.h"
#include "aurivox/tts/chatterbox/ChatterboxWispTestModels.h"
#include "aurivox/tts/chatterbox/wisp/ChatterboxWispModels.h"
#include "platform/foundation/FileIO.h"
#include "support/ThrownBy.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using mirelo::testing::thrownBy;
using platform::foundation::FileIO;
using Capacity = ChatterboxWispOutputCapacity;
using WispTestModels = testing::ChatterboxWispTestModels;

constexpr const char* wispRepo = "Orvella/chatterbox-wisp-coreml";
// The text expected when the voice file holds just "bad": three bytes are fewer than the
// eight-byte header length that opens a safetensors file.
const std::string corruptVoice = "Chatterbox asset is malformed: voice-default.safetensors: truncated header";

// Rebuilds the whole log line, level and category included, so a match also pins where the warning
// came from.
std::string chatterboxWispModelsWarning(const std::string& message) { return "[WARN] [Aurivox.ChatterboxWispModels] " + message; }

// The hub holding the engine's whole repository and a README the download leaves alone.
class ChatterboxWispModelsTest : public testing::RepositoryHubTest {
protected:
    void SetUp() override {
        RepositoryHubTest::SetUp();
        WispTestModels::serve(files);
        files.put(wispRepo, "main", "README.md", "# Wisp");
    }

    fs::path repoDir() const { return models / "chatterbox-wisp"; }

    // A multiset keeps repeats, so a file fetched twice counts as 2; a plain set would hide a
    // needless second fetch.
    std::multiset<std::string> requested() {
        const auto paths = files.fileRequests();
        return {paths.begin(), paths.end()};
    }
    // Adds up requests over the side files, repeats included. A result of 5 can mean one round of
    // five files, and a second round would make it 10.
    static int auxRequests(const std::multiset<std::string>& paths) {
        int count = 0;
        for (const auto file : ModelNames::ChatterboxWisp::auxFiles) count += static_cast<int>(paths.count(std::string(file)));
        return count;
    }
    // Removes the old entry before writing, so the bad bytes go into a new file and not through
    // whatever entry linkCache put there. The file still exists afterwards, which is what
    // separates this case from a missing one.
    void corrupt(const std::string& file) {
        fs::remove(repoDir() / file);
        FileIO::write(repoDir() / file, "bad");
    }
};

TEST_F(ChatterboxWispModelsTest, ACompleteCacheLoadsOfflineWithoutARequest) {
    WispTestModels::linkCache(models);
    HFClient::setOfflineMode(true);
    testing::LogCapture log;
    const auto loaded = ChatterboxWispModels::load(models, Capacity::standard, recordProgress());
    const std::string logged = log.release();
    EXPECT_EQ(files.requests(), 0);
    EXPECT_TRUE(progress.empty());
    EXPECT_EQ(loaded.repoDir, repoDir());
    EXPECT_EQ(loaded.capacity, Capacity::standard);
    EXPECT_EQ(loaded.tables.textEmb.rows, 50276);
    EXPECT_EQ(loaded.voice.condEmb.rows, WispTestModels::info()["condRows"].get<std::int64_t>());
    // The table is flat with 768 values per row, so this reads row 12345, column 3 (index 9480963)
    // and would expose a wrong row stride or offset.
    EXPECT_EQ(loaded.tables.textEmb.values[12345 * 768 + 3], WispTestModels::info()["textEmbSample"][3].get<float>());
    EXPECT_EQ(loaded.prefill->configuration().computeUnits, platform::coreml::MLComputeUnits::cpuAndGPU);
    EXPECT_EQ(logged.find("[WARN]"), std::string::npos) << logged;
    EXPECT_NE(logged.find("Chatterbox Wisp assets found in cache at " + repoDir().string()), std::string::npos);
}

TEST_F(ChatterboxWispModelsTest, OnlyMergesMissingDownloadsTheRepositoryAndFetchesThatFile) {
    WispTestModels::linkCache(models);
    fs::remove(repoDir() / "tokenizer" / "merges.txt");
    testing::LogCapture log;
    const auto loaded = ChatterboxWispModels::load(models, Capacity::standard);
    const std::string logged = log.release();
    const auto paths = requested();
    EXPECT_EQ(paths.count("tokenizer/merges.txt"), 1u);
    // The sum is 1, so the other four side files were left as they were and merges.txt was not
    // fetched a second time.
    EXPECT_EQ(auxRequests(paths), 1);
    // A listing is the sign that the repository download ran; the corrupt-voice test below expects
    // none.
    EXPECT_FALSE(files.listings().empty());
    // Encoding needs the merge rules, so the right ids show that the file just fetched is the one
    // in use.
    EXPECT_EQ(loaded.tokenizer->encode("Hello world"), (std::vector<std::int64_t>{15496, 995}));
    EXPECT_TRUE(fs::is_regular_file(repoDir() / "tokenizer" / "merges.txt"));
    EXPECT_NE(logged.find("Downloading Chatterbox Wisp CoreML assets from HuggingFace\u2026"), std::string::npos);
    EXPECT_NE(logged.find("Fetching chatterbox-wisp tokenizer/merges.txt from " + hub.baseURL() + "/" + wispRepo +
                          "/resolve/main/tokenizer/merges.txt"),
              std::string::npos)
        << logged;
}

TEST_F(ChatterboxWispModelsTest, AStandardCacheDoesNotServeTheExtendedCapacity) {
    WispTestModels::linkCache(models);
    // Takes away the two larger bundles and leaves the rest of the cache, so whatever is requested
    // next is due to the capacity asked for.
    for (const char* bundle : {"FlowMean-N1000-fp16.mlmodelc", "HiFT-T2000-fp16.mlmodelc"}) fs::remove_all(repoDir() / bundle);
    const auto loaded = ChatterboxWispModels::load(models, Capacity::extended);
    const auto paths = requested();
    // A bundle is a folder of several files, so the check looks for a path below it and not for
    // the bundle's own name.
    EXPECT_TRUE(std::any_of(paths.begin(), paths.end(),
                            [](const std::string& path) { return path.starts_with("FlowMean-N1000-fp16.mlmodelc/"); }));
    EXPECT_TRUE(std::any_of(paths.begin(), paths.end(),
                            [](const std::string& path) { return path.starts_with("HiFT-T2000-fp16.mlmodelc/"); }));
    EXPECT_EQ(auxRequests(paths), 0);
    EXPECT_EQ(loaded.capacity, Capacity::extended);
}

TEST_F(ChatterboxWispModelsTest, ACorruptVoiceIsDeletedAndFetchedAgainOnceOnline) {
    WispTestModels::linkCache(models);
    // The file stays present, so the fault shows up when it is parsed and not when the cache is
    // checked.
    corrupt("tables/voice-default.safetensors");
    testing::LogCapture log;
    const auto loaded = ChatterboxWispModels::load(models, Capacity::standard);
    const std::string logged = log.release();
    EXPECT_EQ(testing::occurrences(logged, chatterboxWispModelsWarning("Aux assets failed to load (" + corruptVoice + "); re-fetching")), 1)
        << logged;
    EXPECT_EQ(testing::occurrences(logged, "[WARN]"), 1);
    const auto paths = requested();
    EXPECT_EQ(auxRequests(paths), 5);  // all five, once each
    EXPECT_EQ(files.listings().size(), 0u);  // the cache check passed: no repository download
    // Comparing a value from the voice proves that the good copy was loaded after the re-fetch,
    // not merely downloaded.
    EXPECT_EQ(loaded.voice.embedding[0], WispTestModels::info()["embedding0"].get<float>());

    // Still bad on the hub: the second failure is thrown, after one more round.
    files.put(wispRepo, "main", "tables/voice-default.safetensors", "bad");
    // The load above replaced the bad file with a good one, so it has to be damaged again to reach
    // the same path.
    corrupt("tables/voice-default.safetensors");
    // Clears the first half's requests; without this the count below would be 10 and say nothing
    // about the number of rounds.
    files.resetCounts();
    EXPECT_EQ(thrownBy<ChatterboxError>([&] { ChatterboxWispModels::load(models, Capacity::standard); })
                  .errorDescription(),
              corruptVoice);
    EXPECT_EQ(auxRequests(requested()), 5);
}

TEST_F(ChatterboxWispModelsTest, OfflineACorruptVoiceFailsWithoutDeletingAnything) {
    WispTestModels::linkCache(models);
    corrupt("tables/voice-default.safetensors");
    HFClient::setOfflineMode(true);
    testing::LogCapture log;
    EXPECT_EQ(thrownBy<ChatterboxError>([&] { ChatterboxWispModels::load(models, Capacity::standard); })
                  .errorDescription(),
              corruptVoice);
    const std::string logged = log.release();
    EXPECT_EQ(testing::occurrences(
                  logged, chatterboxWispModelsWarning("Offline mode: aux assets failed to load and re-fetch blocked. " + corruptVoice)),
              1)
        << logged;
    EXPECT_EQ(files.requests(), 0);
    // Offline, a deleted file could not be fetched back, so load must report the fault before it
    // removes anything. The voice file has to be there too, still holding its bad bytes.
    for (const auto file : ModelNames::ChatterboxWisp::auxFiles) EXPECT_TRUE(fs::exists(repoDir() / file)) << file;
    EXPECT_EQ(FileIO::read(repoDir() / "tables/voice-default.safetensors"), "bad");
}

TEST_F(ChatterboxWispModelsTest, AnAuxFileTheHubLacksFailsWithItsStatus) {
    WispTestModels::linkCache(models);
    fs::remove(repoDir() / "tokenizer" / "added_tokens.json");
    // Gone from the cache and from the hub alike, so the fetch of this one file is what fails, and
    // its 404 must reach the caller with the file's label.
    files.remove(wispRepo, "main", "tokenizer/added_tokens.json");
    const auto error =
        thrownBy<AssetDownloader::Error>([&] { ChatterboxWispModels::load(models, Capacity::standard); });
    EXPECT_EQ(error.statusCode(), 404);
    EXPECT_EQ(error.description(), "chatterbox-wisp tokenizer/added_tokens.json");
    // A failed fetch must not leave a file behind, since its mere presence could satisfy the next
    // cache check.
    EXPECT_FALSE(fs::exists(repoDir() / "tokenizer" / "added_tokens.json"));
}

TEST_F(ChatterboxWispModelsTest, TheOfflineSwitchBindsTheRepositoryDownload) {
    HFClient::setOfflineMode(true);
    // The cache is empty here, so load goes for the whole repository and the error is a
    // DownloadError, unlike the ChatterboxError for a file that is present but unreadable.
    const auto error = thrownBy<DownloadError>([&] { ChatterboxWispModels::load(models, Capacity::standard); });
    EXPECT_EQ(error.kind(), DownloadError::Kind::networkDisabled);
    EXPECT_EQ(files.requests(), 0);
}

TEST_F(ChatterboxWispModelsTest, SideFileFetchesQuoteNoCredentials) {
    WispTestModels::linkCache(models);
    fs::remove(repoDir() / "tables" / "voice-default.safetensors");
    // Makes the fetch fail after its address has been logged, so the log can be examined on a path
    // that ends in an error.
    files.remove(wispRepo, "main", "tables/voice-default.safetensors");
    std::string address = hub.baseURL();
    // Adding 3 skips the "://" itself, so the user and password land between the scheme and the
    // host.
    address.insert(address.find("://") + 3, "reader:hunter2@");
    registry.emplace("REGISTRY_URL", address);
    testing::LogCapture log;
    EXPECT_THROW(ChatterboxWispModels::load(models, Capacity::standard), AssetDownloader::Error);
    const std::string logged = log.release();
    EXPECT_EQ(logged.find("hunter2"), std::string::npos) << logged;
    // The address is still logged, with both parts of the login replaced by stars; dropping the
    // line altogether would fail here.
    EXPECT_NE(logged.find("Fetching chatterbox-wisp tables/voice-default.safetensors from http://***:***@"),
              std::string::npos)
        << logged;
}

}  // namespace
}  // namespace aurivox
