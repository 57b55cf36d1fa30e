/*
 * Loads the engine through NeuTtsModels::load with a test hub as its source, then checks what was
 * requested, logged and left on disk. The fixture fills the hub before a test starts; the test
 * arranges the cache, often by linking a complete set and removing files from it, and calls load.
 * The hub's request record, the captured log and the progress list serve as evidence. Cache
 * contents, the offline switch and the hub's address must be in place before load, which acts on
 * them during the call.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "aurivox/shared/download/AssetDownloader.h"
#include "aurivox/shared/download/DownloadError.h"
#include "aurivox/shared/download/HFClient.h"
#include "aurivox/shared/download/LogCapture.h"
#include "aurivox/shared/download/RepositoryHubTest.h"
#include "aurivox/tts/neutts/NeuTtsModels.h"
#include "aurivox/tts/neutts/NeuTtsTestModels.h"
#include "platform/foundation/FileIO.h"
#include "support/ScopedEnv.h"
#include "support/ThrownBy.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using mirelo::testing::thrownBy;
using platform::coreml::MLComputeUnits;
using NeuTtsModelsTestModels = testing::NeuTtsTestModels;

// The hub holding the engine's whole repository and a README the download leaves alone.
class NeuTtsModelsTest : public testing::RepositoryHubTest {
protected:
    void SetUp() override {
        RepositoryHubTest::SetUp();
        NeuTtsModelsTestModels::serve(files);
        files.put(NeuTtsModelsTestModels::repository, "main", "README.md", "# NeuTTS");
    }

    fs::path repoDir() const { return models / "neutts-vel"; }
    // A multiset keeps repeats, so a file fetched twice counts 2; the order of the requests is
    // lost.
    std::multiset<std::string> requested() {
        const auto paths = files.fileRequests();
        return {paths.begin(), paths.end()};
    }
    // Sums over the four voices, repeats included: paul.json requested twice and no other voice
    // gives 2.
    static int referenceRequests(const std::multiset<std::string>& paths) {
        int count = 0;
        for (const char* voice : {"emily", "paul", "sophie", "steven"}) {
            count += static_cast<int>(paths.count(std::string("samples/") + voice + ".json"));
        }
        return count;
    }

    // Its value is derived from temp, a base class member that is built earlier. It places the
    // default cache root apart from the models folder that most tests pass in.
    mirelo::testing::ScopedEnv cache{"XDG_CACHE_HOME", (temp / "cache").string()};
};

TEST_F(NeuTtsModelsTest, ACompleteCacheLoadsOfflineWithoutARequestOrProgress) {
    NeuTtsModelsTestModels::linkCache(models);
    // With the switch on, a file that load took for missing would end in an error instead of a
    // quiet download.
    HFClient::setOfflineMode(true);
    testing::LogCapture log;
    const auto loaded = NeuTtsModels::load(models, recordProgress());
    const std::string logged = log.release();
    EXPECT_EQ(files.requests(), 0);
    EXPECT_TRUE(progress.empty());
    EXPECT_EQ(loaded.repoDir, repoDir());
    // The three models have three different settings, so one applied to the wrong model shows up
    // here.
    EXPECT_EQ(loaded.prefill->configuration().computeUnits, MLComputeUnits::all);
    EXPECT_EQ(loaded.decode->configuration().computeUnits, MLComputeUnits::cpuAndGPU);
    EXPECT_EQ(loaded.codec->configuration().computeUnits, MLComputeUnits::cpuAndNeuralEngine);
    EXPECT_EQ(loaded.tokenizer->tokenId("<|speech_0|>"), NeuTtsModelsTestModels::base());
    EXPECT_FALSE(fs::exists(temp / "cache"));  // the default root is neither used nor made
    EXPECT_NE(logged.find("NeuTTS-Vel assets found in cache at " + repoDir().string()), std::string::npos) << logged;
}

TEST_F(NeuTtsModelsTest, AMissingReferenceRunsTheDownloadThenFetchesItDirectly) {
    NeuTtsModelsTestModels::linkCache(models);
    // One absent reference makes the cache incomplete although models and tokenizer are present,
    // so the hub's listing is read again.
    fs::remove(repoDir() / "samples" / "paul.json");
    testing::LogCapture log;
    const auto loaded = NeuTtsModels::load(models, recordProgress());
    const std::string logged = log.release();
    const auto paths = requested();
    EXPECT_FALSE(files.listings().empty());
    // A total of 1 shows that the repository download and the direct fetch do not both take
    // paul.json, and that the three voices still on disk are not requested again.
    EXPECT_EQ(referenceRequests(paths), 1);
    EXPECT_EQ(paths.count("samples/paul.json"), 1u);
    EXPECT_EQ(paths.count("README.md"), 0u);
    EXPECT_EQ(platform::foundation::FileIO::read(repoDir() / "samples" / "paul.json"),
              platform::foundation::FileIO::read(NeuTtsModelsTestModels::generated() / "samples" / "paul.json"));
    EXPECT_FALSE(progress.empty());
    EXPECT_NE(logged.find("Downloading NeuTTS-Vel CoreML assets from HuggingFace\u2026"), std::string::npos);
    EXPECT_NE(logged.find("Fetching neutts samples/paul.json from " + hub.baseURL() + "/" + NeuTtsModelsTestModels::repository +
                          "/resolve/main/samples/paul.json"),
              std::string::npos)
        << logged;
}

TEST_F(NeuTtsModelsTest, AnEmptyRootGetsTheWholeEngine) {
    const auto loaded = NeuTtsModels::load(models);
    for (const char* file : {"LM-Prefill-T768-M2048-fp16.mlmodelc/model.onnx", "LM-Decode-M2048-fp16-stateful.mlmodelc/model.onnx",
                             "NeuCodec-Decoder-fp16.mlmodelc/model.onnx", "tokenizer.json", "samples/emily.json",
                             "samples/paul.json", "samples/sophie.json", "samples/steven.json"}) {
        EXPECT_TRUE(fs::exists(repoDir() / file)) << file;
    }
    EXPECT_EQ(referenceRequests(requested()), 4);
    EXPECT_EQ(loaded.tokenizer->idLimit(), NeuTtsModelsTestModels::info()["vocab"].get<std::int64_t>());
}

TEST_F(NeuTtsModelsTest, AReferenceTheHubRefusesFailsWithItsStatusAndStopsThere) {
    NeuTtsModelsTestModels::linkCache(models);
    // Two voices are missing but the hub lacks just paul.json. Since steven.json could still be
    // served, its zero requests below prove that load stopped at the first refusal.
    fs::remove(repoDir() / "samples" / "paul.json");
    fs::remove(repoDir() / "samples" / "steven.json");
    files.remove(NeuTtsModelsTestModels::repository, "main", "samples/paul.json");
    const auto error = thrownBy<AssetDownloader::Error>([&] { NeuTtsModels::load(models); });
    EXPECT_EQ(error.statusCode(), 404);
    EXPECT_EQ(error.description(), "neutts samples/paul.json");
    EXPECT_EQ(std::string(error.what()), "Unexpected response (status 404) while downloading neutts samples/paul.json");
    // A refused fetch leaves nothing under the final name, so a later load finds the voice missing
    // instead of reading a wrong file.
    EXPECT_FALSE(fs::exists(repoDir() / "samples" / "paul.json"));
    EXPECT_EQ(requested().count("samples/steven.json"), 0u);  // the voices after it are not fetched
}

TEST_F(NeuTtsModelsTest, TheOfflineSwitchBindsTheDownloadAndTheReferences) {
    HFClient::setOfflineMode(true);
    // The root is empty, so load needs the network at once; it must fail before a single request
    // reaches the hub.
    const auto error = thrownBy<DownloadError>([&] { NeuTtsModels::load(models); });
    EXPECT_EQ(error.kind(), DownloadError::Kind::networkDisabled);
    EXPECT_EQ(files.requests(), 0);
}

TEST_F(NeuTtsModelsTest, ReferenceFetchesQuoteNoCredentials) {
    NeuTtsModelsTestModels::linkCache(models);
    fs::remove(repoDir() / "samples" / "sophie.json");
    files.remove(NeuTtsModelsTestModels::repository, "main", "samples/sophie.json");
    std::string address = hub.baseURL();
    address.insert(address.find("://") + 3, "reader:hunter2@");
    registry.emplace("REGISTRY_URL", address);
    testing::LogCapture log;
    EXPECT_THROW(NeuTtsModels::load(models), AssetDownloader::Error);
    const std::string logged = log.release();
    EXPECT_EQ(logged.find("hunter2"), std::string::npos) << logged;
    EXPECT_NE(logged.find("Fetching neutts samples/sophie.json from http://***:***@"), std::string::npos) << logged;
}

TEST_F(NeuTtsModelsTest, WithoutADirectoryTheCacheRootsModelsFolderIsUsed) {
    NeuTtsModelsTestModels::linkCache(temp / "cache" / "aurivox" / "Models");
    // Offline, load can succeed only if it finds the set linked under the default root.
    HFClient::setOfflineMode(true);
    EXPECT_EQ(NeuTtsModels::load().repoDir, temp / "cache" / "aurivox" / "Models" / "neutts-vel");
}

}  // namespace
}  // namespace aurivox
