/*
 * Checks how a model store turns a cache folder into loaded models: from a complete cache without
 * a request, from a hub when a file is missing, and into a typed error when either path fails. A
 * typical test arranges the cache folder and the fake hub, calls loadIfNeeded, then looks at the
 * accessors, the captured log and the recorded requests. The text encoder, decoder and tokenizer
 * exist only after a load, while vocoders are loaded when first asked for. Offline mode is
 * switched on before loads that must not download, so that an attempt surfaces as an error.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "aurivox/modelnames/TarnTts.h"
#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/download/LogCapture.h"
#include "aurivox/shared/download/RepositoryHubTest.h"
#include "aurivox/tts/tarntts/TarnTtsError.h"
#include "aurivox/tts/tarntts/TarnTtsModelStore.h"
#include "aurivox/tts/tarntts/TarnTtsTestSupport.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/FixedEnvironment.h"
#include "support/ThrownBy.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using mirelo::testing::thrownBy;
using platform::coreml::MLComputeUnits;
using testing::occurrences;
using TarnTtsModelStoreCase = TarnTtsError::Case;

// The fake hub files are stored under this name. It has to equal the repository the store asks
// for, or a download finds nothing.
constexpr const char* tarnRepo = "Orvella/tarntts-coreml";

// An info line as the system log's echo shows it.
std::string info(const std::string& category, const std::string& message) {
    // With the category in the expected text, a count also proves which component wrote the line,
    // not just that the words appeared.
    return "[" + AppLogger::defaultSubsystem() + ":" + category + "] " + message;
}

// The frames of the vocoder model's "mel" input: which bundle it is.
std::int64_t melFrames(const TarnTtsModelStore::Model& model) {
    // The last dimension of the shape is the frame count, so a [1, 100, 282] input gives 282. The
    // at() call throws if the model has no input named "mel", which fails the test instead of
    // reading a wrong shape.
    return model->modelDescription().inputDescriptionsByName.at("mel").multiArrayConstraint->shape.back();
}

// The hub serving the generated model folder as the repository "Orvella/tarntts-coreml", and a cache
// root below the test's folder.
class TarnTtsModelStoreTest : public testing::RepositoryHubTest {
protected:
    // Each regular file goes to the hub under its path relative to the model folder, written with
    // forward slashes, for example "gpu/TextEncoder.mlmodelc/model.onnx". Directories are skipped
    // because the paths already imply them. Call this before the load that is meant to download.
    void serveRepository() {
        const fs::path source = testing::tarnTtsModels();
        for (const auto& item : fs::recursive_directory_iterator(source)) {
            if (!item.is_regular_file()) continue;
            files.put(tarnRepo, "main", item.path().lexically_relative(source).generic_string(),
                      platform::foundation::FileIO::read(item.path()));
        }
    }

    // The set drops order and repeats, so it answers which files were fetched but cannot show that
    // one was fetched twice. A test that needs the number of fetches has to count in
    // files.fileRequests() itself.
    std::set<std::string> requested() {
        const auto paths = files.fileRequests();
        return {paths.begin(), paths.end()};
    }

    // The store adds "tarntts" to the root it is given: tests pass `models` to the store and look
    // for the files here.
    fs::path folder = models / "tarntts";
    // The default cache root depends on this variable, so it points below the test's own folder
    // and a user's real cache is not touched. Base class members are constructed first, which
    // makes `temp` usable in this initializer.
    mirelo::testing::ScopedEnv cache{"XDG_CACHE_HOME", (temp / "xdg-cache").string()};
};

TEST_F(TarnTtsModelStoreTest, ACompleteCacheLoadsOfflineWithoutARequest) {
    testing::placeTarnTtsModels(models);
    // With the hub closed, a cache check that wrongly found something missing would end in
    // downloadFailed instead of quietly fetching the file.
    HFClient::setOfflineMode(true);
    TarnTtsModelStore store(models, "gpu");
    testing::LogCapture log;
    store.loadIfNeeded(recordProgress());
    // The second load finds the models in place. The counts of exactly one below cover both calls,
    // so a repeated load that did its work again would double them.
    store.loadIfNeeded();
    const std::string logged = log.release();

    EXPECT_EQ(files.requests(), 0);
    EXPECT_TRUE(progress.empty());
    EXPECT_EQ(store.repoDirectory(), folder);
    // The "gpu" variant without an override asks for CPU and GPU for both networks.
    EXPECT_EQ(store.textEncoder()->configuration().computeUnits, MLComputeUnits::cpuAndGPU);
    EXPECT_EQ(store.fmDecoder()->configuration().computeUnits, MLComputeUnits::cpuAndGPU);
    EXPECT_EQ(store.tokenizer().padId(), 0);
    const std::string category = "TarnTtsResourceDownloader";
    EXPECT_EQ(occurrences(logged, info(category, "TarnTTS assets found in cache at " + folder.string())), 1)
        << logged;
    EXPECT_EQ(occurrences(logged, info("TarnTtsModelStore",
                                       "Loading TarnTTS CoreML models (gpu/) from " + folder.string() + "\u2026")),
              1);
    EXPECT_EQ(occurrences(logged, info("TarnTtsModelStore", "Loaded gpu/TextEncoder.mlmodelc")), 1);
    EXPECT_EQ(occurrences(logged, info("TarnTtsModelStore", "Loaded gpu/FmDecoder.mlmodelc")), 1);
    // Only the fixed start of this line is matched, as what follows it is a measured time.
    EXPECT_EQ(occurrences(logged, info("TarnTtsModelStore", "TarnTTS models loaded in ")), 1);
    EXPECT_EQ(occurrences(logged, "Downloading"), 0);
}

TEST_F(TarnTtsModelStoreTest, TheDefaultCacheRootIsTheSynthesisCachesModelsFolder) {
    // Without an explicit root, the store builds its folder from XDG_CACHE_HOME, which the fixture
    // has set to temp / "xdg-cache".
    const fs::path defaultRoot = temp / "xdg-cache" / "aurivox" / "Models";
    HFClient::setOfflineMode(true);
    // Created when absent, before the offline refusal.
    const auto error = thrownBy<TarnTtsError>([] { TarnTtsModelStore(std::nullopt, "gpu").loadIfNeeded(); });
    EXPECT_TRUE(fs::is_directory(defaultRoot));
    EXPECT_EQ(error.errorCase(), TarnTtsModelStoreCase::downloadFailed);

    // The first store has just created this folder, still empty. Once it is filled, a new store
    // with no root given must find the models there while offline.
    testing::placeTarnTtsModels(defaultRoot);
    TarnTtsModelStore store(std::nullopt, "gpu");
    store.loadIfNeeded();
    EXPECT_EQ(store.repoDirectory(), defaultRoot / "tarntts");
}

TEST_F(TarnTtsModelStoreTest, AMissingConfigurationAloneStartsTheDownload) {
    testing::placeTarnTtsModels(models);
    // The networks and tokens stay in place. config.json is not a network, yet its absence alone
    // must make the cache count as incomplete.
    fs::remove(folder / "config.json");
    serveRepository();
    TarnTtsModelStore store(models, "gpu");
    testing::LogCapture log;
    store.loadIfNeeded(recordProgress());
    const std::string logged = log.release();

    EXPECT_TRUE(fs::exists(folder / "config.json"));
    // The files already cached are not fetched again.
    EXPECT_EQ(requested(), (std::set<std::string>{"config.json"}));
    // The progress callback is called during a download, in contrast to the load from a complete
    // cache, where it stays silent.
    EXPECT_FALSE(progress.empty());
    EXPECT_NO_THROW(store.textEncoder());
    EXPECT_EQ(occurrences(logged, info("TarnTtsResourceDownloader",
                                       "Downloading TarnTTS CoreML assets (gpu/) from HuggingFace\u2026")),
              1)
        << logged;
}

TEST_F(TarnTtsModelStoreTest, AnEmptyCacheDownloadsTheVariant) {
    serveRepository();
    TarnTtsModelStore store(models, "ane");
    store.loadIfNeeded();
    // The expected paths come from the same requiredFiles list that describes the variant, so a
    // file added to that list is checked here without a change to the test.
    for (const auto& path : ModelNames::TarnTts::requiredFiles("ane")) EXPECT_TRUE(fs::exists(folder / path)) << path;
    // The other variant's networks are not fetched.
    EXPECT_FALSE(fs::exists(folder / "gpu/TextEncoder.mlmodelc/model.onnx"));
}

// Walks through three causes of a failed download: offline mode, a repository the hub does not
// know, and a repository with a required bundle missing. They share the case downloadFailed and
// differ in their text, which carries the inner message, while what() puts a fixed prefix before
// it.
TEST_F(TarnTtsModelStoreTest, DownloadFailuresAreWrapped) {
    HFClient::setOfflineMode(true);
    const auto offline = thrownBy<TarnTtsError>([&] { TarnTtsModelStore(models, "gpu").loadIfNeeded(); });
    EXPECT_EQ(offline.errorCase(), TarnTtsModelStoreCase::downloadFailed);
    EXPECT_EQ(offline.text(), "Aurivox offline mode: download(tarntts) blocked");
    EXPECT_EQ(std::string(offline.what()),
              "TarnTTS model download failed: Aurivox offline mode: download(tarntts) blocked");
    // The two failures that follow must come from the hub's answers, so the offline refusal has to
    // be out of the way.
    HFClient::setOfflineMode(false);

    // No repository on the hub; then one that lacks the decoder.
    const auto unknown = thrownBy<TarnTtsError>([&] { TarnTtsModelStore(models, "gpu").loadIfNeeded(); });
    EXPECT_EQ(unknown.errorCase(), TarnTtsModelStoreCase::downloadFailed);
    EXPECT_FALSE(unknown.text().empty());
    serveRepository();
    // The file list comes from the local decoder bundle, and the hub path is rebuilt from the bare
    // file name. That matches what serveRepository stored for files lying directly in the bundle
    // folder.
    for (const auto& item : fs::recursive_directory_iterator(testing::tarnTtsModels() / "gpu/FmDecoder.mlmodelc")) {
        files.remove(tarnRepo, "main", "gpu/FmDecoder.mlmodelc/" + item.path().filename().string());
    }
    TarnTtsModelStore store(models, "gpu");
    const auto incomplete = thrownBy<TarnTtsError>([&] { store.loadIfNeeded(); });
    EXPECT_EQ(incomplete.errorCase(), TarnTtsModelStoreCase::downloadFailed);
    EXPECT_NE(incomplete.text().find("gpu/FmDecoder.mlmodelc"), std::string::npos) << incomplete.text();
    // The hub could still deliver the encoder, but a failed download ends the load before a model
    // is opened, so the accessor reports notInitialized.
    EXPECT_EQ(thrownBy<TarnTtsError>([&] { store.textEncoder(); }).errorCase(), TarnTtsModelStoreCase::notInitialized);
}

// One row of the compute unit table. The environment selects the variant, and an empty override
// leaves the choice to that variant. The encoder value is expected of the decoder too, since the
// two networks share their setting; only the vocoder may differ.
struct UnitsCase {
    const char* name;
    platform::foundation::FixedEnvironment environment;
    std::optional<MLComputeUnits> override;
    MLComputeUnits encoderUnits;
    MLComputeUnits vocoderUnits;
};

// The first row's value " ANE\n" must still select "ane", so surrounding white space and letter
// case are ignored. With that variant the encoder and decoder go to the neural engine while the
// vocoder stays on the GPU. An override replaces the units of the three kinds of model alike, and
// an empty environment means "gpu".
TEST_F(TarnTtsModelStoreTest, ComputeUnitsFollowTheVariantAndTheOverride) {
    testing::placeTarnTtsModels(models);
    HFClient::setOfflineMode(true);
    const std::vector<UnitsCase> cases = {
        {"ane",
         {{"AURIVOX_TARNTTS_VARIANT", " ANE\n"}},
         std::nullopt,
         MLComputeUnits::cpuAndNeuralEngine,
         MLComputeUnits::cpuAndGPU},
        {"gpu by default", {}, std::nullopt, MLComputeUnits::cpuAndGPU, MLComputeUnits::cpuAndGPU},
        {"ane, cpuOnly override",
         {{"AURIVOX_TARNTTS_VARIANT", "ane"}},
         MLComputeUnits::cpuOnly,
         MLComputeUnits::cpuOnly,
         MLComputeUnits::cpuOnly},
        {"gpu, all override",
         {{"AURIVOX_TARNTTS_VARIANT", "gpu"}},
         MLComputeUnits::all,
         MLComputeUnits::all,
         MLComputeUnits::all},
    };
    for (const auto& c : cases) {
        const std::string variant = ModelNames::TarnTts::defaultVariant(c.environment);
        TarnTtsModelStore store(models, variant, c.override);
        store.loadIfNeeded();
        EXPECT_EQ(store.textEncoder()->configuration().computeUnits, c.encoderUnits) << c.name;
        EXPECT_EQ(store.fmDecoder()->configuration().computeUnits, c.encoderUnits) << c.name;
        // Both bucket sizes are asked for, because each vocoder is loaded separately and has to
        // receive the units on its own.
        EXPECT_EQ(store.vocoder(282)->configuration().computeUnits, c.vocoderUnits) << c.name;
        EXPECT_EQ(store.vocoder(555)->configuration().computeUnits, c.vocoderUnits) << c.name;
    }

    // The variant's own folder is what loads: without the gpu folder, "ane" still loads.
    fs::remove_all(folder / "gpu");
    TarnTtsModelStore ane(models, ModelNames::TarnTts::defaultVariant(cases[0].environment));
    EXPECT_NO_THROW(ane.loadIfNeeded());
}

// Vocoder handles are kept by the frame count asked for, not by the bundle behind it. 400 frames
// do not fit 282, so the 555 bundle is opened; asking for 400 again returns the same handle;
// asking for 555 opens that bundle a second time. This is why the log must show two loads of
// Vocoder555 and one of Vocoder282.
TEST_F(TarnTtsModelStoreTest, VocodersLoadOnFirstUseAndStayPerBucket) {
    testing::placeTarnTtsModels(models);
    HFClient::setOfflineMode(true);
    TarnTtsModelStore store(models, "gpu");
    // A vocoder needs the folder that a load establishes, so it cannot be had before the first
    // loadIfNeeded, although it is not loaded by that call.
    EXPECT_EQ(thrownBy<TarnTtsError>([&] { store.vocoder(282); }).errorCase(), TarnTtsModelStoreCase::notInitialized);
    store.loadIfNeeded();

    // Capturing starts after the load, which limits the log to what the vocoder calls write.
    testing::LogCapture log;
    const auto forty = store.vocoder(400);
    EXPECT_EQ(melFrames(forty), 555);
    EXPECT_EQ(store.vocoder(400), forty);
    const auto small = store.vocoder(282);
    EXPECT_EQ(melFrames(small), 282);
    const auto large = store.vocoder(555);
    EXPECT_EQ(melFrames(large), 555);
    EXPECT_NE(large, forty);
    const std::string logged = log.release();
    EXPECT_EQ(occurrences(logged, "Loaded vocoder/Vocoder555.mlmodelc"), 2) << logged;
    EXPECT_EQ(occurrences(logged, "Loaded vocoder/Vocoder282.mlmodelc"), 1) << logged;
}

TEST_F(TarnTtsModelStoreTest, UnloadForgetsTheModelsButNotTheFolder) {
    testing::placeTarnTtsModels(models);
    HFClient::setOfflineMode(true);
    TarnTtsModelStore store(models, "gpu");
    // Before a load each of the three accessors must throw; they do not start a load themselves.
    for (const auto& access : std::vector<std::function<void()>>{
             [&] { store.textEncoder(); }, [&] { store.fmDecoder(); }, [&] { store.tokenizer(); }}) {
        EXPECT_EQ(thrownBy<TarnTtsError>(access).errorCase(), TarnTtsModelStoreCase::notInitialized);
    }
    store.loadIfNeeded();
    const auto vocoder = store.vocoder(282);
    store.unload();
    EXPECT_EQ(thrownBy<TarnTtsError>([&] { store.textEncoder(); }).errorCase(), TarnTtsModelStoreCase::notInitialized);
    EXPECT_EQ(thrownBy<TarnTtsError>([&] { store.fmDecoder(); }).errorCase(), TarnTtsModelStoreCase::notInitialized);
    EXPECT_EQ(thrownBy<TarnTtsError>([&] { store.tokenizer(); }).errorCase(), TarnTtsModelStoreCase::notInitialized);
    EXPECT_EQ(store.repoDirectory(), folder);
    // The remembered folder is enough to open a vocoder without another loadIfNeeded. The handle
    // differs from the earlier one, which shows that unload dropped the cached vocoder and did not
    // merely hide it.
    const auto again = store.vocoder(282);
    EXPECT_NE(again, vocoder);
    // An unloaded store can be loaded again and is then as usable as before.
    store.loadIfNeeded();
    EXPECT_NO_THROW(store.textEncoder());
}

// One way to damage a complete cache, and the state expected afterwards. Besides the two forms
// noted at the field, the replacement "empty" stands for a bundle folder with nothing inside.
// `encoderLoaded` says whether the failure comes after the text encoder was stored, which decides
// what a second load does.
struct LoadFailureCase {
    const char* name;
    std::string path;         // replaced in the cached folder
    std::string replacement;  // a faulty bundle, or "" for a tokens.txt without the pad
    TarnTtsModelStoreCase failure;
    std::string text;
    bool encoderLoaded;
};

// The rows follow the load order: text encoder, decoder, tokenizer. A failure leaves the later
// parts unloaded, so the tokenizer is missing in each row. The damaged paths still exist, so the
// cache counts as complete and the error is about the content. An attempted download would give
// downloadFailed here, because offline mode is on.
TEST_F(TarnTtsModelStoreTest, ALoadStopsAtTheFirstFailure) {
    HFClient::setOfflineMode(true);
    const std::vector<LoadFailureCase> cases = {
        {"broken encoder", "gpu/TextEncoder.mlmodelc", "broken.mlmodelc", TarnTtsModelStoreCase::corruptedModel,
         "gpu/TextEncoder.mlmodelc", false},
        {"encoder without a network", "gpu/TextEncoder.mlmodelc", "empty", TarnTtsModelStoreCase::corruptedModel,
         "gpu/TextEncoder.mlmodelc", false},
        {"broken decoder", "gpu/FmDecoder.mlmodelc", "broken.mlmodelc", TarnTtsModelStoreCase::corruptedModel, "gpu/FmDecoder.mlmodelc",
         true},
        {"no pad token", "tokens.txt", "", TarnTtsModelStoreCase::tokenizerFailed, "tokens.txt has no pad token '_'", true},
    };
    for (const auto& c : cases) {
        // Each row gets a cache root of its own, so damage done for one row cannot reach the next.
        const fs::path root = temp / c.name;
        const fs::path cached = testing::placeTarnTtsModels(root);
        // The original has to go first: a recursive copy without an overwrite option reports an
        // error when a target file already exists. remove_all handles the bundle folders as well
        // as the single file tokens.txt.
        fs::remove_all(cached / c.path);
        if (c.replacement == "empty") {
            fs::create_directories(cached / c.path);
        } else if (c.replacement.empty()) {
            // A well-formed token line, so the file parses and the only thing wrong is the absent
            // '_' entry.
            platform::foundation::FileIO::write(cached / c.path, "a\t1\n");
        } else {
            fs::copy(testing::tarnTtsFaulty(c.replacement), cached / c.path, fs::copy_options::recursive);
        }
        TarnTtsModelStore store(root, "gpu");
        const auto error = thrownBy<TarnTtsError>([&] { store.loadIfNeeded(); });
        EXPECT_EQ(error.errorCase(), c.failure) << c.name;
        EXPECT_EQ(error.text(), c.text) << c.name;
        // Reads as an implication: a corruptedModel error must carry an underlying message, and
        // the other case is not held to that.
        EXPECT_FALSE(c.failure == TarnTtsModelStoreCase::corruptedModel && error.underlying().empty()) << c.name;
        // What loaded before the failure stays; the text encoder marks the load as done.
        if (c.encoderLoaded) {
            EXPECT_NO_THROW(store.textEncoder()) << c.name;
            // With the encoder present the second call returns without trying the failed part
            // again. The tokenizer check at the end of the loop confirms that it is still absent.
            EXPECT_NO_THROW(store.loadIfNeeded()) << c.name;
        } else {
            EXPECT_EQ(thrownBy<TarnTtsError>([&] { store.textEncoder(); }).errorCase(), TarnTtsModelStoreCase::notInitialized);
            // Without the encoder the second call starts over and meets the same damage, so the
            // same error case comes back.
            EXPECT_EQ(thrownBy<TarnTtsError>([&] { store.loadIfNeeded(); }).errorCase(), c.failure) << c.name;
        }
        EXPECT_EQ(thrownBy<TarnTtsError>([&] { store.tokenizer(); }).errorCase(), TarnTtsModelStoreCase::notInitialized) << c.name;
    }
}

// A load that arrives while another one is downloading waits for it and takes its outcome, instead
// of downloading into the same folder a second time.
TEST_F(TarnTtsModelStoreTest, ALoadArrivingDuringAnotherTakesItsOutcome) {
    testing::placeTarnTtsModels(models);
    // The missing file forces a download, which gives the first load something to wait for while
    // the second arrives.
    fs::remove(folder / "config.json");
    serveRepository();
    TarnTtsModelStore store(models, "gpu");
    const auto [firstError, secondError] = overlappingLoads([&] { store.loadIfNeeded(); });
    EXPECT_FALSE(firstError);
    EXPECT_FALSE(secondError);
    const auto requests = files.fileRequests();
    // The count is taken on the full request list, since a set would hide a second fetch of the
    // same file.
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "config.json"), 1);
    EXPECT_NO_THROW(store.fmDecoder());
}

}  // namespace
}  // namespace aurivox
