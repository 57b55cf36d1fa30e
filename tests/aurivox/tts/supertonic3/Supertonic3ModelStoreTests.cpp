/*
 * Checks how the model store finds its folder, which models it loads at the start and which on
 * first use, and what is left after an unload or a failed load. Each store works on a generated
 * repository in a temporary cache root with the network blocked, so an incomplete folder ends in
 * an error instead of a download. Three models load up front; the vector estimator is either a
 * fourth one or a set of fixed-length buckets loaded when a length asks for them. The last tests
 * cover the settings read from tts.json, their ranges and their way back to JSON.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "aurivox/shared/download/LogCapture.h"
#include "aurivox/tts/supertonic3/Supertonic3Error.h"
#include "aurivox/tts/supertonic3/Supertonic3TestSupport.h"
#include "aurivox/tts/supertonic3/pipeline/synthesize/Supertonic3ModelStore.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/JsonError.h"
#include "support/ThrownBy.h"
#include "support/TempDir.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using mirelo::testing::thrownBy;
using platform::coreml::MLComputeUnits;
using platform::foundation::FileIO;
using platform::foundation::Json;
using Q = Supertonic3Quantization;
using VE = Supertonic3VectorEstimator;

// A cache root holding the generated repository, read offline.
class Supertonic3ModelStoreTest : public ::testing::Test {
protected:
    // Places just the files the option needs and then loads. The returned reference belongs to the
    // fixture's store member and dangles after the next call, which replaces that store.
    Supertonic3ModelStore& loadedStore(VE option, MLComputeUnits units = MLComputeUnits::all) {
        testing::placeRepository(repository, option.downloadVariant());
        store = std::make_unique<Supertonic3ModelStore>(temp.path(), units, option);
        store->loadIfNeeded();
        return *store;
    }

    testing::OfflineHub offline;
    // Order matters here: the repository path is built from this folder, and the store, declared
    // last, is destroyed before the folder goes.
    mirelo::testing::TempDir temp;
    fs::path repository = temp / "supertonic-3";
    std::unique_ptr<Supertonic3ModelStore> store;
};

Supertonic3Error::Case caseOf(const std::function<void()>& call) {
    return thrownBy<Supertonic3Error>(call).errorCase();
}

TEST_F(Supertonic3ModelStoreTest, BucketsArePickedByLengthAndLoadedOnFirstUse) {
    auto& buckets = loadedStore(VE::aneBucketed(Q::int4), MLComputeUnits::cpuAndGPU);
    // The text encoder, duration predictor and vocoder; no bucket has been loaded yet.
    EXPECT_EQ(buckets.loadedModels().size(), 3U);
    struct Case {
        std::int64_t length;
        std::int64_t padded;
        std::size_t loaded;
    };
    // The counts build on one another, so the order of the cases matters. Length 128 still fits
    // the first bucket, while 129 moves to 256 and loads a fifth model. The closing 14 goes back
    // to the bucket of 128 and leaves the count at six.
    for (const Case c : std::vector<Case>{{1, 128, 4}, {128, 128, 4}, {129, 256, 5}, {256, 256, 5}, {257, 512, 6},
                                          {512, 512, 6}, {14, 128, 6}}) {
        const auto choice = buckets.vectorEstimator(c.length);
        EXPECT_EQ(choice.paddedLength, c.padded) << c.length;
        EXPECT_EQ(buckets.loadedModels().size(), c.loaded) << c.length;
        // The store was asked for cpuAndGPU, but buckets run on the CPU and neural engine all the
        // same.
        EXPECT_EQ(choice.model->configuration().computeUnits, MLComputeUnits::cpuAndNeuralEngine);
        // The same bucket is the same model.
        EXPECT_EQ(buckets.vectorEstimator(c.padded).model, choice.model);
    }
    // One above the largest bucket is refused, not cut to 512.
    const auto tooLong = thrownBy<Supertonic3Error>([&] { buckets.vectorEstimator(513); });
    EXPECT_EQ(tooLong.errorDescription(),
              "Supertonic3 vector_estimator inference failed: latent length 513 exceeds largest fixed-shape bucket 512; use "
              "a dynamic VectorEstimator");
}

TEST_F(Supertonic3ModelStoreTest, BucketsOfACpuOnlyStoreRunOnTheCpu) {
    auto& buckets = loadedStore(VE::aneBucketed(Q::int4), MLComputeUnits::cpuOnly);
    // A length of 300 picks the bucket of 512. cpuOnly is the one setting shown here that buckets
    // follow instead of moving to the neural engine.
    EXPECT_EQ(buckets.vectorEstimator(300).model->configuration().computeUnits, MLComputeUnits::cpuOnly);
    EXPECT_EQ(buckets.textEncoder()->configuration().computeUnits, MLComputeUnits::cpuOnly);
}

TEST_F(Supertonic3ModelStoreTest, DynamicEstimatorsLoadAtStartAndTakeEveryLength) {
    struct Case {
        VE option;
        MLComputeUnits storeUnits;
        MLComputeUnits estimatorUnits;
        std::string file;
    };
    // A store set to all gives its dynamic estimator cpuAndGPU, while cpuOnly and
    // cpuAndNeuralEngine are passed on unchanged. The fp16 model lies directly in the repository,
    // the others in the variants folder.
    const std::vector<Case> cases = {
        {VE::dynamic(Q::int8), MLComputeUnits::all, MLComputeUnits::cpuAndGPU,
         "VectorEstimatorVariants/VectorEstimator_int8.mlmodelc"},
        {VE::dynamic(Q::int6), MLComputeUnits::cpuOnly, MLComputeUnits::cpuOnly,
         "VectorEstimatorVariants/VectorEstimator_int6.mlmodelc"},
        {VE::fp16Dynamic(), MLComputeUnits::cpuAndNeuralEngine, MLComputeUnits::cpuAndNeuralEngine,
         "VectorEstimator.mlmodelc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Clears the previous variant so its estimator cannot satisfy this one. On the first pass
        // there is nothing to delete, which remove_all accepts.
        fs::remove_all(repository);
        testing::LogCapture log;
        auto& dynamic = loadedStore(c.option, c.storeUnits);
        const std::string logged = log.release();
        // Only the variant's own estimator lies in the folder.
        EXPECT_FALSE(fs::exists(repository / "VectorEstimatorVariants" / "VectorEstimator_L128_int4.mlmodelc"));
        // The three common models and the estimator, all loaded at the start. Asserted because
        // back() below needs a list that is not empty.
        ASSERT_EQ(dynamic.loadedModels().size(), 4U);
        // Includes 513 and 2000, which no bucket could take.
        for (const std::int64_t length : {1, 14, 513, 2000}) {
            const auto choice = dynamic.vectorEstimator(length);
            // Nothing is rounded up: the padded length equals the length asked for.
            EXPECT_EQ(choice.paddedLength, length);
            // The estimator is the last model in the list.
            EXPECT_EQ(choice.model, dynamic.loadedModels().back());
            EXPECT_EQ(choice.model->configuration().computeUnits, c.estimatorUnits);
        }
        // Using four different lengths loaded nothing more.
        EXPECT_EQ(dynamic.loadedModels().size(), 4U);
        EXPECT_EQ(dynamic.textEncoder()->configuration().computeUnits, c.storeUnits);
        EXPECT_NE(logged.find("Loaded " + c.file), std::string::npos) << logged;
        EXPECT_NE(logged.find("Loading Supertonic-3 CoreML models from " + repository.string() + "\u2026"),
                  std::string::npos)
            << logged;
        EXPECT_NE(logged.find("Supertonic-3 models loaded in "), std::string::npos) << logged;
    }
}

TEST_F(Supertonic3ModelStoreTest, LoadingTwiceLoadsEachModelOnce) {
    // Begins before the first load, so the counts below cover both loads.
    testing::LogCapture log;
    auto& loaded = loadedStore(VE::aneBucketed(Q::int4));
    const auto first = loaded.loadedModels();
    // The store is already loaded, so this must neither read a model nor look through the cache
    // again; each log line below appears once.
    loaded.loadIfNeeded();
    const std::string logged = log.release();
    EXPECT_EQ(loaded.loadedModels(), first);
    EXPECT_EQ(loaded.repoDir(), repository);
    EXPECT_EQ(loaded.unicodeIndexerURL(), repository / "unicode_indexer.json");
    EXPECT_EQ(testing::occurrences(logged, "Loaded TextEncoder.mlmodelc"), 1) << logged;
    EXPECT_EQ(testing::occurrences(logged, "Supertonic-3 assets found in cache at " + repository.string()), 1)
        << logged;
}

TEST_F(Supertonic3ModelStoreTest, EveryAccessorNeedsALoadAndUnloadKeepsTheFolder) {
    // Never loaded. Each accessor in the list throws instead of returning a null model or an empty
    // path.
    Supertonic3ModelStore empty(temp.path(), MLComputeUnits::all, VE::aneBucketed(Q::int4));
    for (const auto& call : std::vector<std::function<void()>>{
             [&] { empty.textEncoder(); }, [&] { empty.durationPredictor(); }, [&] { empty.vocoder(); },
             [&] { empty.vectorEstimator(14); }, [&] { empty.repoDir(); }, [&] { empty.unicodeIndexerURL(); }}) {
        EXPECT_EQ(caseOf(call), Supertonic3Error::Case::notInitialized);
    }
    // The settings are the exception: they hold the defaults from construction on and need no
    // load.
    EXPECT_EQ(empty.config(), Supertonic3Config::defaults());

    auto& loaded = loadedStore(VE::aneBucketed(Q::int4));
    const auto encoder = loaded.textEncoder();
    // Brings the store to four models, so the count after the reload shows whether the bucket was
    // dropped too.
    loaded.vectorEstimator(14);
    loaded.unload();
    EXPECT_TRUE(loaded.loadedModels().empty());
    EXPECT_EQ(caseOf([&] { loaded.textEncoder(); }), Supertonic3Error::Case::notInitialized);
    // Unloading frees the models but the folder found earlier stays known, so the path can be read
    // without another load.
    EXPECT_EQ(loaded.repoDir(), repository);
    loaded.loadIfNeeded();
    // A different object from the one before, so the reload made the model anew. The count of
    // three below means the bucket waits for its next use.
    EXPECT_NE(loaded.textEncoder(), encoder);
    EXPECT_EQ(loaded.loadedModels().size(), 3U);
}

TEST_F(Supertonic3ModelStoreTest, ALoadThatFailedHalfWayKeepsWhatItLoaded) {
    testing::placeRepository(repository);
    // The good folder has to go first: fs::copy reports an error for a file that already exists.
    // Without the recursive option it copies the files directly inside the folder but not its
    // subfolders.
    fs::remove_all(repository / "DurationPredictor.mlmodelc");
    fs::copy(fs::path(AURIVOX_TEST_MODELS) / "broken.mlmodelc", repository / "DurationPredictor.mlmodelc");
    Supertonic3ModelStore broken(temp.path(), MLComputeUnits::all, VE::aneBucketed(Q::int4));
    const auto error = thrownBy<Supertonic3Error>([&] { broken.loadIfNeeded(); });
    EXPECT_EQ(error.errorCase(), Supertonic3Error::Case::corruptedModel);
    EXPECT_EQ(error.text(), "DurationPredictor.mlmodelc");
    // A search from position 0 that must match there, in effect a test of the beginning. What
    // follows the bracket is not compared.
    EXPECT_EQ(error.errorDescription().rfind("Supertonic3 model appears corrupted: DurationPredictor.mlmodelc (", 0), 0U)
        << error.errorDescription();
    broken.loadIfNeeded();  // the text encoder is loaded: nothing to do
    EXPECT_TRUE(broken.textEncoder());
    EXPECT_EQ(caseOf([&] { broken.durationPredictor(); }), Supertonic3Error::Case::notInitialized);
    // The vocoder's files are intact, but it comes after the duration predictor in the loading
    // order and was not reached.
    EXPECT_EQ(caseOf([&] { broken.vocoder(); }), Supertonic3Error::Case::notInitialized);
}

TEST_F(Supertonic3ModelStoreTest, ABucketMissingFromTheFolderIsNamed) {
    auto& buckets = loadedStore(VE::aneBucketed(Q::int4));
    // Removed after the load on purpose: a folder missing at the start would make the cache
    // incomplete and send the store to the blocked hub.
    fs::remove_all(repository / "VectorEstimatorVariants" / "VectorEstimator_L256_int4.mlmodelc");
    // Length 200 needs the bucket of 256, the one just deleted.
    const auto error = thrownBy<Supertonic3Error>([&] { buckets.vectorEstimator(200); });
    EXPECT_EQ(error.errorDescription(),
              "Supertonic3 model file not found: VectorEstimatorVariants/VectorEstimator_L256_int4.mlmodelc");
    // A failed bucket adds nothing to the list, and the store remains usable: the bucket of 128
    // still loads.
    EXPECT_EQ(buckets.loadedModels().size(), 3U);
    EXPECT_EQ(buckets.vectorEstimator(100).paddedLength, 128);
}

TEST_F(Supertonic3ModelStoreTest, TtsJsonChangesTheSettingsOrIsOnlyWarnedAbout) {
    struct Case {
        std::optional<std::string> json;
        Supertonic3Config expected;
        bool warned;
    };
    Supertonic3Config lowRate;
    lowRate.ae.sampleRate = 24'000;
    // The file is taken whole or not at all. The second case lacks latent_dim, so its readable
    // sample rate of 24,000 is dropped as well; a base_chunk_size of 0 has the same effect. An
    // unknown member such as "extra" is ignored without a warning.
    const std::vector<Case> cases = {
        {R"({"ae": {"sample_rate": 24000, "base_chunk_size": 512},
             "ttl": {"chunk_compress_factor": 6, "latent_dim": 24}, "extra": true})",
         lowRate, false},
        {R"({"ae": {"sample_rate": 24000, "base_chunk_size": 512}, "ttl": {"chunk_compress_factor": 6}})",
         Supertonic3Config::defaults(), true},
        {"not json", Supertonic3Config::defaults(), true},
        {R"({"ae": {"sample_rate": 24000, "base_chunk_size": 0},
             "ttl": {"chunk_compress_factor": 6, "latent_dim": 24}})",
         Supertonic3Config::defaults(), true},
        {std::nullopt, Supertonic3Config::defaults(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json.value_or("(none)"));
        testing::placeRepository(repository);
        if (c.json) {
            // Written after the repository is placed and before the store loads, so the store
            // reads this text.
            FileIO::write(repository / "tts.json", *c.json);
        } else {
            fs::remove(repository / "tts.json");
        }
        Supertonic3ModelStore configured(temp.path(), MLComputeUnits::all, VE::aneBucketed(Q::int4));
        testing::LogCapture log;
        // Without tts.json the cache is incomplete: the download is refused offline.
        if (c.json) {
            configured.loadIfNeeded();
        } else {
            // A file that is absent is a failed load, whereas one that is unreadable costs only a
            // warning.
            EXPECT_EQ(caseOf([&] { configured.loadIfNeeded(); }), Supertonic3Error::Case::downloadFailed);
        }
        const std::string logged = log.release();
        // Holds after the refused download too: the settings then are still the defaults.
        EXPECT_EQ(configured.config(), c.expected);
        // Compares two truth values, so the warning must be present when expected and absent
        // otherwise.
        EXPECT_EQ(logged.find("Failed to decode tts.json (") != std::string::npos, c.warned) << logged;
        if (c.warned) {
            EXPECT_NE(logged.find("); using compile-time defaults"), std::string::npos) << logged;
        }
    }
}

TEST(Supertonic3Config, EncodesBackWithTheSameKeys) {
    Supertonic3Config config;
    config.ae.sampleRate = 22'050;
    config.ttl.latentDim = 32;
    const auto json = config.toJson();
    // Compares the exact text, which fixes the key names and their sorted order: "ae" before "ttl"
    // and "base_chunk_size" before "sample_rate".
    EXPECT_EQ(json.dump(), R"({"ae":{"base_chunk_size":512,"sample_rate":22050},"ttl":{"chunk_compress_factor":6,"latent_dim":32}})");
    EXPECT_EQ(Supertonic3Config::fromJson(json), config);
}

// Each of the four numbers is checked where it is read: every edge value (2^31 and beyond no int
// holds, a fraction is no whole number) is refused naming the member, and the largest values
// that fit are read.
TEST(Supertonic3Config, NumbersOutsideTheirRangeAreRefusedNamingTheMember) {
    const std::vector<std::string> edges = {"0",     "-1",    "2147483648", "9223372036854775807", "-9223372036854775808",
                                            "1e308", "2.5"};
    const std::pair<const char*, const char*> members[] = {
        {"ae", "sample_rate"}, {"ae", "base_chunk_size"}, {"ttl", "chunk_compress_factor"}, {"ttl", "latent_dim"}};
    for (const auto& [group, key] : members) {
        for (const std::string& edge : edges) {
            Json json = Supertonic3Config::defaults().toJson();
            // A marker string that the raw number replaces in the text. This way the parser sees
            // the digits as written, for example 9223372036854775807 or 1e308, with no C++ number
            // type in between.
            json[group][key] = "@";
            std::string text = json.dump();
            // Three characters are replaced, the quotes included, so "latent_dim":"@" becomes
            // "latent_dim":2.5, a number and not a string.
            text.replace(text.find("\"@\""), 3, edge);
            SCOPED_TRACE(text);
            const auto error = thrownBy<platform::foundation::JsonError>(
                [&] { Supertonic3Config::fromJson(platform::foundation::JsonText::parse(text)); });
            // The key is searched with its quotes, so the message has to name the very member that
            // was changed; the other three hold valid defaults.
            EXPECT_NE(std::string(error.what()).find(std::string("\"") + key + "\""), std::string::npos) << error.what();
        }
    }
    // The upper limits are inclusive: all four at once are read back unchanged, and 4,097 for
    // latent_dim, one more than its limit, is refused below.
    Supertonic3Config largest;
    largest.ae = {768'000, 65'536};
    largest.ttl = {1'024, 4'096};
    EXPECT_EQ(Supertonic3Config::fromJson(largest.toJson()), largest);
    Json above = largest.toJson();
    above["ttl"]["latent_dim"] = 4'097;
    EXPECT_STREQ(thrownBy<platform::foundation::JsonError>([&] { Supertonic3Config::fromJson(above); }).what(),
                 "Member \"latent_dim\" is 4097, above 4096");
}

}  // namespace
}  // namespace aurivox
