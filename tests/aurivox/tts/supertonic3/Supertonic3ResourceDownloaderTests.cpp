/*
 * Checks when the downloader uses the cache and when it goes to the hub, for whole model variants
 * as well as for single voices, and how voice files are read. A local server stands in for the hub
 * and records requests, so a test can prove that a file was fetched once, alone or not at all.
 * Failures are expected as the engine's typed error, apart from two that pass through as they are:
 * a cancellation, and a default cache root that cannot be created. The voice tests change one
 * detail of a generated style file and load the result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include "aurivox/shared/download/HFClient.h"
#include "aurivox/shared/download/LogCapture.h"
#include "aurivox/shared/download/RetryPolicy.h"
#include "aurivox/tts/supertonic3/Supertonic3Error.h"
#include "aurivox/tts/supertonic3/Supertonic3HubTest.h"
#include "aurivox/tts/supertonic3/assets/Supertonic3ResourceDownloader.h"
#include "aurivox/tts/supertonic3/assets/Supertonic3Voice.h"
#include "aurivox/tts/supertonic3/assets/Supertonic3VoiceStyle.h"
#include "aurivox/tts/supertonic3/assets/Supertonic3VoiceStyleData.h"
#include "aurivox/tts/supertonic3/pipeline/synthesize/Supertonic3ModelStore.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "support/ThrownBy.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using SupertonicDownloader = Supertonic3ResourceDownloader;
using mirelo::testing::thrownBy;
using platform::foundation::FileIO;

// What `call` throws; none when it returns.
std::exception_ptr thrownError(const std::function<void()>& call) {
    // Catches everything and keeps the exception with its type, so a caller can examine an error
    // that is not a Supertonic3Error.
    try {
        call();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

constexpr const char* offlineRefusal = "Aurivox offline mode: download(supertonic-3) blocked";

class Supertonic3ResourceDownloaderTest : public testing::Supertonic3HubTest {
protected:
    // Unsets the variable for the test. A cache folder from the surrounding environment would
    // otherwise decide the default root, and defaultRepository below would be the wrong place to
    // look.
    mirelo::testing::ScopedEnv cache{"XDG_CACHE_HOME", std::nullopt};
    fs::path defaultRepository = temp / "home" / ".cache" / "aurivox" / "Models" / "supertonic-3";
};

TEST_F(Supertonic3ResourceDownloaderTest, AWarmCacheIsUsedOfflineWithoutARequest) {
    testing::placeRepository(repository, "ane-int4");
    // Without a variant the estimator in the repository's top folder is the one needed, so the two
    // repositories hold different files.
    testing::placeRepository(defaultRepository, std::nullopt);
    // Offline mode would turn any attempt to download into an error, so both calls must be
    // answered from the folders alone.
    HFClient::setOfflineMode(true);
    testing::LogCapture log;
    EXPECT_EQ(SupertonicDownloader::ensureModels(models, "ane-int4", recordProgress()), repository);
    EXPECT_EQ(SupertonicDownloader::ensureModels(std::nullopt, std::nullopt), defaultRepository);
    const std::string logged = log.release();
    EXPECT_EQ(files.requests(), 0);
    // The progress callback belongs to downloading: a cache hit does not call it even once.
    EXPECT_TRUE(progress.empty());
    EXPECT_NE(logged.find("Supertonic-3 assets found in cache at " + repository.string()), std::string::npos)
        << logged;
}

TEST_F(Supertonic3ResourceDownloaderTest, OneMissingBucketStartsTheDownload) {
    serveSupertonic3();
    testing::placeRepository(repository, "ane-int4");
    const fs::path missing = repository / "VectorEstimatorVariants" / "VectorEstimator_L512_int4.mlmodelc";
    // The other files of the variant stay, so a single missing folder is enough to make the cache
    // count as incomplete.
    fs::remove_all(missing);
    testing::LogCapture log;
    EXPECT_EQ(SupertonicDownloader::ensureModels(models, "ane-int4", recordProgress()), repository);
    const std::string logged = log.release();
    EXPECT_TRUE(fs::exists(missing / "model.onnx"));
    EXPECT_TRUE(requested("VectorEstimator_L512_int4.mlmodelc/model.onnx"));
    // What was cached is not fetched again, and no other variant is.
    EXPECT_FALSE(requested("TextEncoder.mlmodelc"));
    EXPECT_FALSE(requested("VectorEstimator_L512_int8"));
    EXPECT_FALSE(progress.empty());
    EXPECT_NE(logged.find("Downloading Supertonic-3 CoreML assets from HuggingFace\u2026"), std::string::npos)
        << logged;
}

TEST_F(Supertonic3ResourceDownloaderTest, EachVariantNeedsItsOwnEstimator) {
    serveSupertonic3();
    testing::placeRepository(repository, "ane-int4");
    // The models shared by the variants are cached already, but the int4 buckets do not satisfy a
    // request for dyn-int6, so its estimator is fetched.
    SupertonicDownloader::ensureModels(models, "dyn-int6");
    EXPECT_TRUE(fs::exists(repository / "VectorEstimatorVariants" / "VectorEstimator_int6.mlmodelc"));
    // Forgets the requests so far, so the check at the end sees only the download without a
    // variant.
    files.resetCounts();
    SupertonicDownloader::ensureModels(models, std::nullopt);
    EXPECT_TRUE(fs::exists(repository / "VectorEstimator.mlmodelc"));
    EXPECT_TRUE(requested("VectorEstimator.mlmodelc/model.onnx"));
}

TEST_F(Supertonic3ResourceDownloaderTest, DownloadFailuresAreDownloadFailed) {
    testing::placeRepository(repository, "ane-int4");
    // One missing settings file makes the cache incomplete, which is what leads to the refused
    // download.
    fs::remove(repository / "tts.json");
    HFClient::setOfflineMode(true);
    const auto offline = thrownBy<Supertonic3Error>([&] { SupertonicDownloader::ensureModels(models, "ane-int4"); });
    // The reason given by the download layer is kept word for word behind the engine's prefix.
    EXPECT_EQ(offline.errorDescription(), std::string("Supertonic3 download failed: ") + offlineRefusal);
    // The server is reachable again but has not been given the repository, so this failure comes
    // from the hub and not from the offline check. It ends in the same case.
    HFClient::setOfflineMode(false);
    // A hub without the repository.
    const auto absent = thrownBy<Supertonic3Error>([&] { SupertonicDownloader::ensureModels(models, "ane-int4"); });
    EXPECT_EQ(absent.errorCase(), Supertonic3Error::Case::downloadFailed);
}

TEST_F(Supertonic3ResourceDownloaderTest, AVoiceIsFetchedAloneAndThenFoundInTheCache) {
    serveSupertonic3();
    testing::LogCapture log;
    const fs::path style = SupertonicDownloader::downloadVoiceStyle(Supertonic3Voice::f1, models, recordProgress());
    EXPECT_EQ(style, repository / "voice_styles" / "F1.json");
    // The list is compared as a whole: one request, for this voice, with no models and no other
    // voices.
    EXPECT_EQ(files.fileRequests(), std::vector<std::string>{"voice_styles/F1.json"});
    std::vector<fs::path> present;
    for (const auto& entry : fs::directory_iterator(repository / "voice_styles")) present.push_back(entry.path());
    // Exactly one entry in the folder, so no temporary or partial file is left next to the
    // finished one.
    EXPECT_EQ(present, std::vector<fs::path>{style});

    // Starts the count again, so zero requests afterwards belong to loadVoiceStyle, which found
    // the file downloaded above.
    files.resetCounts();
    const auto loaded = SupertonicDownloader::loadVoiceStyle(Supertonic3Voice::f1, models);
    const std::string logged = log.release();
    EXPECT_EQ(files.requests(), 0);
    EXPECT_EQ(loaded.name, "F1");
    // Matches the dimensions below: 1 * 50 * 256 = 12,800 and 1 * 8 * 16 = 128.
    EXPECT_EQ(loaded.ttlValues.size(), 12'800U);
    EXPECT_EQ(loaded.dpValues.size(), 128U);
    EXPECT_EQ(loaded.ttlDims, (std::vector<std::int64_t>{1, 50, 256}));
    EXPECT_EQ(loaded.dpDims, (std::vector<std::int64_t>{1, 8, 16}));
    EXPECT_FLOAT_EQ(loaded.dpValues[0], 0.25F);
    EXPECT_FLOAT_EQ(loaded.ttlValues[1], -0.02F);
    EXPECT_NE(logged.find("Downloading Supertonic-3 voice F1 from HuggingFace\u2026"), std::string::npos) << logged;
    EXPECT_NE(logged.find("Supertonic-3 voice F1 found in cache"), std::string::npos) << logged;
}

TEST_F(Supertonic3ResourceDownloaderTest, AVoiceThatCannotBeHadIsDownloadFailed) {
    HFClient::setOfflineMode(true);
    EXPECT_EQ(thrownBy<Supertonic3Error>([&] { SupertonicDownloader::downloadVoiceStyle(Supertonic3Voice::m2, models); })
                  .errorDescription(),
              "Supertonic3 download failed: voice M2: Aurivox offline mode: download(supertonic-3/voice_styles) blocked");
    HFClient::setOfflineMode(false);
    serveSupertonic3();
    // The repository is still there but lacks this one voice. The download then has nothing to
    // fetch and raises no error itself, so the check for the file afterwards is what reports the
    // voice as missing.
    files.remove(supertonic3Repo, "main", "voice_styles/M2.json");
    EXPECT_EQ(thrownBy<Supertonic3Error>([&] { SupertonicDownloader::loadVoiceStyle(Supertonic3Voice::m2, models); })
                  .errorDescription(),
              "Supertonic3 download failed: voice M2 missing after download");
    EXPECT_TRUE(files.fileRequests().empty());
}

TEST_F(Supertonic3ResourceDownloaderTest, AStoppedDownloadIsACancellationNotAFailure) {
    serveSupertonic3();
    std::stop_source stop;
    // Requested before either call, so the result does not depend on how fast a download runs.
    stop.request_stop();
    // The error is examined as thrown, because wrapping it in downloadFailed would make a stop by
    // the caller look like a fault of the network.
    EXPECT_TRUE(RetryPolicy::isCancellation(thrownError([&] {
        SupertonicDownloader::downloadVoiceStyle(Supertonic3Voice::f1, models, {}, stop.get_token());
    })));
    EXPECT_TRUE(RetryPolicy::isCancellation(
        thrownError([&] { SupertonicDownloader::ensureModels(models, "ane-int4", {}, stop.get_token()); })));
    EXPECT_FALSE(fs::exists(repository / "voice_styles" / "F1.json"));
}

TEST_F(Supertonic3ResourceDownloaderTest, ConcurrentLoadsOfOneStoreDownloadOnce) {
    serveSupertonic3();
    Supertonic3ModelStore store(models, platform::coreml::MLComputeUnits::all, Supertonic3VectorEstimator::defaultOption());
    // Two overlapping calls on one store: one does the work and the other must wait for it or find
    // it done, without an error.
    const auto [firstError, secondError] = overlappingLoads([&] { store.loadIfNeeded(); });
    EXPECT_FALSE(firstError);
    EXPECT_FALSE(secondError);
    const auto requests = files.fileRequests();
    // Counts a file needed by every variant; a second download would request it again.
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "TextEncoder.mlmodelc/model.onnx"), 1);
    // Three and not four, so the default option uses buckets, which are not loaded before a length
    // is asked for.
    EXPECT_EQ(store.loadedModels().size(), 3U);
}

TEST_F(Supertonic3ResourceDownloaderTest, ADefaultCacheRootThatCannotBeMadeIsTheFileSystemsError) {
    FileIO::write(temp / "not-a-folder", "x");
    // Points the default root below a plain file, so its folders cannot be created. This setting
    // lies over the fixture's and is destroyed first.
    mirelo::testing::ScopedEnv blocked{"XDG_CACHE_HOME", (temp / "not-a-folder").string()};
    // Both entry points let the file system's exception through unwrapped; a caller that catches
    // only Supertonic3Error would miss it.
    EXPECT_THROW(SupertonicDownloader::ensureModels(std::nullopt, "ane-int4"), fs::filesystem_error);
    EXPECT_THROW(SupertonicDownloader::downloadVoiceStyle(Supertonic3Voice::m1, std::nullopt), fs::filesystem_error);
}

TEST(Supertonic3Voice, NamesRawValuesAndFiles) {
    std::string raw;
    // The joined text checks the names and their order at once: the F voices come before the M
    // voices.
    for (const Supertonic3Voice voice : Supertonic3Voice::allCases()) raw += std::string(voice.rawValue()) + " ";
    EXPECT_EQ(raw, "F1 F2 F3 F4 F5 M1 M2 M3 M4 M5 ");
    EXPECT_EQ(Supertonic3Voice::defaultVoice(), Supertonic3Voice::m1);
    // named() accepts lower case, while fromRawValue() wants the exact spelling and gives nothing
    // for "m3". An unknown name gives an empty result, not an exception.
    EXPECT_EQ(Supertonic3Voice::named("m3"), Supertonic3Voice(Supertonic3Voice::m3));
    EXPECT_EQ(Supertonic3Voice::named("F5"), Supertonic3Voice(Supertonic3Voice::f5));
    EXPECT_FALSE(Supertonic3Voice::named("X1"));
    EXPECT_FALSE(Supertonic3Voice::fromRawValue("m3"));
    EXPECT_EQ(Supertonic3Voice::fromRawValue("M3"), Supertonic3Voice(Supertonic3Voice::m3));
    EXPECT_EQ(Supertonic3Voice(Supertonic3Voice::f1).fileName(), "voice_styles/F1.json");
}

class Supertonic3VoiceStyleTest : public ::testing::Test {
protected:
    // A style file of the generated F1 with `change` applied to its JSON.
    fs::path styleWith(const std::function<void(platform::foundation::Json&)>& change) {
        // Parsed anew for each call, so a change made for one case does not carry over to the
        // next.
        auto json = platform::foundation::JsonText::parse(
            FileIO::read(testing::supertonic3Repository() / "voice_styles" / "F1.json"));
        change(json);
        // The same path each time, so a style has to be loaded before the next call overwrites it.
        // The file's stem becomes the style's name, here "Custom".
        const fs::path file = temp / "Custom.json";
        FileIO::write(file, json.dump());
        return file;
    }

    mirelo::testing::TempDir temp;
};

TEST_F(Supertonic3VoiceStyleTest, DimsAreCheckedExactly) {
    const auto dp = thrownBy<Supertonic3Error>([&] {
        // 8 * 16 has as many values as 1 * 8 * 16, but the leading 1 is part of the required
        // shape, so an equal count is not enough.
        Supertonic3VoiceStyle::load(styleWith([](auto& json) { json["style_dp"]["dims"] = {8, 16}; }));
    });
    EXPECT_EQ(dp.errorDescription(),
              "Supertonic3 voice style style_dp shape mismatch: expected [1, 8, 16], got [8, 16]");
    const auto ttl = thrownBy<Supertonic3Error>([&] {
        Supertonic3VoiceStyle::load(styleWith([](auto& json) { json["style_ttl"]["dims"] = {1, 50, 128}; }));
    });
    EXPECT_EQ(ttl.errorDescription(),
              "Supertonic3 voice style style_ttl shape mismatch: expected [1, 50, 256], got [1, 50, 128]");
    // The values are not counted against the dims here.
    const auto fewer = Supertonic3VoiceStyle::load(styleWith([](auto& json) { json["style_dp"]["data"] = {{{1, 2}}}; }));
    EXPECT_EQ(fewer.name, "Custom");
    // Two values stand against dims that promise 128, and the nested lists come out flattened in
    // order.
    EXPECT_EQ(fewer.dpValues, (std::vector<float>{1, 2}));
}

TEST_F(Supertonic3VoiceStyleTest, UnreadableFilesAreLoadFailures) {
    FileIO::write(temp / "M1.json", "not json");
    const auto notJson = thrownBy<Supertonic3Error>([&] { Supertonic3VoiceStyle::load(temp / "M1.json"); });
    EXPECT_EQ(notJson.errorCase(), Supertonic3Error::Case::voiceStyleLoadFailed);
    EXPECT_NE(notJson.errorDescription().find(": decode: "), std::string::npos) << notJson.errorDescription();
    EXPECT_EQ(notJson.text(), (temp / "M1.json").string());
    // A missing member, a missing group, data that is a flat list instead of a nested one, and a
    // dimension that is a fraction. All four are valid JSON of the wrong form and count as
    // decoding failures, not as shape mismatches.
    for (const auto& change : std::vector<std::function<void(platform::foundation::Json&)>>{
             [](auto& json) { json["style_dp"].erase("type"); },
             [](auto& json) { json.erase("style_ttl"); },
             [](auto& json) { json["style_dp"]["data"] = {1, 2, 3}; },
             [](auto& json) { json["style_dp"]["dims"] = {1, 8.5, 16}; }}) {
        const auto error = thrownBy<Supertonic3Error>([&] { Supertonic3VoiceStyle::load(styleWith(change)); });
        // Tests the beginning of the underlying reason; the wording after the prefix differs from
        // case to case.
        EXPECT_EQ(error.underlying().rfind("decode: ", 0), 0U) << error.errorDescription();
    }
    // A file that does not exist gives the same kind of message, with the full path in it.
    const auto missing = thrownBy<Supertonic3Error>([&] { Supertonic3VoiceStyle::load(temp / "absent.json"); });
    EXPECT_EQ(missing.errorDescription().rfind("Supertonic3 voice style load failed at " + (temp / "absent.json").string() + ": ", 0), 0U)
        << missing.errorDescription();
}

TEST_F(Supertonic3VoiceStyleTest, TheStyleRecordEncodesBackWithItsKeys) {
    const auto json = platform::foundation::JsonText::parse(
        FileIO::read(testing::supertonic3Repository() / "voice_styles" / "M1.json"));
    const auto data = Supertonic3VoiceStyleData::fromJson(json);
    const auto encoded = data.toJson();
    // Just the two style groups are written, so anything else in a style file does not survive the
    // way back.
    EXPECT_EQ(encoded.size(), 2U);
    EXPECT_EQ(encoded["style_dp"]["type"], "float32");
    // Reading the encoded form again must give an equal record, which covers the values and dims
    // that are not checked one by one.
    EXPECT_EQ(Supertonic3VoiceStyleData::fromJson(encoded), data);
}

}  // namespace
}  // namespace aurivox
