#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

#include "aurivox/ModelNames.h"
#include "aurivox/shared/download/AssetDownloader.h"
#include "aurivox/shared/download/DownloadError.h"
#include "aurivox/shared/download/LogCapture.h"
#include "aurivox/shared/download/RepositoryHubTest.h"
#include "aurivox/tts/pockettts/PocketTTSError.h"
#include "aurivox/tts/pockettts/assets/PocketTtsResourceDownloader.h"
#include "platform/foundation/CancellationError.h"
#include "platform/foundation/FileIO.h"
#include "support/ThrownBy.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using PocketTtsDownloader = PocketTtsResourceDownloader;
using mirelo::testing::thrownBy;
using platform::foundation::FileIO;

constexpr const char* pocketRepo = "Orvella/pocket-tts-coreml";

fs::path voiceFixture(const std::string& name) {
    return fs::path(AURIVOX_POCKETTTS_REFERENCES) / "voices" / (name + ".safetensors");
}

// The line standard error shows for a warning of the downloader.
std::string pocketTtsResourceDownloaderWarning(const std::string& message) { return "[WARN] [Aurivox.PocketTtsResourceDownloader] " + message; }

std::vector<std::string> required(PocketTtsPrecision precision, PocketTtsModelPlacement placement) {
    const auto names = ModelNames::PocketTTS::requiredModels(precision, placement);
    return {names.begin(), names.end()};
}

// The hub serving a pocket-tts tree with two language folders (a 6-layer and a 24-layer one).
// Bundles are tiny fakes holding "model.onnx": the downloader only moves them and checks that
// they exist. Each language folder also holds what a download must leave out.
class PocketTtsResourceDownloaderTest : public testing::RepositoryHubTest {
protected:
    static constexpr const char* languages[] = {"english", "french_24l"};
    static constexpr const char* bundles[] = {
        "cond_prefill.mlmodelc",    "cond_prefill_ane.mlmodelc",   "flowlm_step.mlmodelc", "flowlm_stepv2.mlmodelc",
        "flowlm_step_ane.mlmodelc", "flow_decoder_fused.mlmodelc", "mimi_decoder.mlmodelc"};

    void SetUp() override {
        RepositoryHubTest::SetUp();
        for (const std::string language : languages) {
            const std::string folder = "v2.1/" + language + "/";
            for (const std::string bundle : bundles) put(folder + bundle + "/model.onnx", "onnx " + bundle);
            put(folder + "flow_decoder_fused.mlmodelc/weights/weight.bin", "weights");
            put(folder + "constants_bin/bos_emb.bin", std::string(128, 'b'));
            put(folder + "constants_bin/bos_before_voice.bin", std::string(4096, 'v'));
            put(folder + "constants_bin/alba.safetensors", FileIO::read(voiceFixture("alba")));
            put(folder + "constants/raw.bin", "not wanted");
            put(folder + "verify.wav", "RIFF");
            put(folder + ".DS_Store", "finder");
            put(folder + "cond_prefill.mlpackage/Manifest.json", "{}");
            put(folder + "README.txt", "kept");
        }
        put("v2.1/french_24l/constants_bin/speaker_proj_weight.bin", std::string(8192, 's'));
        put("v2.1/french_24l/mimi_encoderv3.mlmodelc/model.onnx", "onnx v3");
        put("mimi_encoderv2.mlmodelc/model.onnx", "onnx v2");
        put("encoder_recover_pinv.bin", std::string(2048, 'p'));
    }

    void put(const std::string& path, std::string body) { files.put(pocketRepo, "main", path, std::move(body)); }

    fs::path repoDir(const fs::path& root) const { return root / "Models" / "pocket-tts"; }
    fs::path languageRoot(const fs::path& root, const std::string& language) const {
        return repoDir(root) / "v2.1" / language;
    }

    // A cached pack: every required name as an empty folder, bos_before_voice.bin left out.
    fs::path placeCachedPack(const fs::path& root, const std::string& language,
                             PocketTtsPrecision precision = PocketTtsPrecision::fp16,
                             PocketTtsModelPlacement placement = PocketTtsModelPlacement::gpu) {
        const fs::path folder = languageRoot(root, language);
        for (const auto& name : required(precision, placement)) fs::create_directories(folder / name);
        return folder;
    }

    std::set<std::string> requested() {
        const auto paths = files.fileRequests();
        return {paths.begin(), paths.end()};
    }

    mirelo::testing::ScopedEnv cache{"XDG_CACHE_HOME", (temp / "xdg-cache").string()};
    fs::path defaultRoot = temp / "xdg-cache" / "aurivox";
};

TEST_F(PocketTtsResourceDownloaderTest, ACachedPackLoadsOfflineWithoutARequest) {
    const fs::path english = placeCachedPack(defaultRoot, "english");
    const fs::path french = placeCachedPack(models, "french_24l", PocketTtsPrecision::int8);
    HFClient::setOfflineMode(true);
    testing::LogCapture log;
    EXPECT_EQ(PocketTtsDownloader::ensureModels(PocketTtsLanguage::english, std::nullopt, PocketTtsPrecision::fp16,
                                       PocketTtsModelPlacement::gpu, recordProgress()),
              english);
    EXPECT_EQ(PocketTtsDownloader::ensureModels(PocketTtsLanguage::french24L, models, PocketTtsPrecision::int8,
                                       PocketTtsModelPlacement::gpu, recordProgress()),
              french);
    const std::string logged = log.release();

    EXPECT_EQ(files.requests(), 0);
    EXPECT_TRUE(progress.empty());
    EXPECT_FALSE(fs::exists(english / "constants_bin" / "bos_before_voice.bin"));
    EXPECT_FALSE(fs::exists(repoDir(models) / "encoder_recover_pinv.bin"));
    // The offline refusal is reported like an unreachable hub, once per side file.
    EXPECT_EQ(
        testing::occurrences(
            logged,
            pocketTtsResourceDownloaderWarning("Failed to backfill bos_before_voice.bin for english: Aurivox offline mode: "
                    "download(pocket-tts/v2.1/english/constants_bin/bos_before_voice.bin) blocked. Cloned-voice "
                    "v1 prefill will fail until this file is available; shipped snapshot voices are unaffected.")),
        1)
        << logged;
    EXPECT_EQ(testing::occurrences(logged, pocketTtsResourceDownloaderWarning("Failed to backfill bos_before_voice.bin for french_24l: ")), 1);
    EXPECT_EQ(
        testing::occurrences(logged, pocketTtsResourceDownloaderWarning("Failed to fetch encoder_recover_pinv.bin: Aurivox offline mode: "
                                             "download(pocket-tts/encoder_recover_pinv.bin) blocked. Non-English live "
                                             "voice cloning will not re-project correctly until it is available; "
                                             "other paths are unaffected.")),
        1);
    EXPECT_NE(logged.find("PocketTTS english (fp16) models found in cache"), std::string::npos);
    EXPECT_NE(logged.find("PocketTTS french_24l (int8) models found in cache"), std::string::npos);
    EXPECT_NE(logged.find("No speaker_proj_weight.bin for french_24l (Aurivox offline mode: "
                          "download(pocket-tts/v2.1/french_24l/constants_bin/speaker_proj_weight.bin) blocked); "
                          "voice cloning there is unaffected or unsupported."),
              std::string::npos);
}

TEST_F(PocketTtsResourceDownloaderTest, ACachedPackIsBackfilledOnceWithItsSideFiles) {
    const struct {
        PocketTtsLanguage language;
        std::set<std::string> fetched;
    } cases[] = {
        {PocketTtsLanguage::english, {"v2.1/english/constants_bin/bos_before_voice.bin"}},
        {PocketTtsLanguage::french24L,
         {"v2.1/french_24l/constants_bin/bos_before_voice.bin", "v2.1/french_24l/constants_bin/speaker_proj_weight.bin",
          "encoder_recover_pinv.bin"}},
    };
    for (const auto& c : cases) {
        const std::string raw(c.language.rawValue());
        SCOPED_TRACE(raw);
        const fs::path folder = placeCachedPack(models, raw);
        files.resetCounts();
        testing::LogCapture log;
        EXPECT_EQ(PocketTtsDownloader::ensureModels(c.language, models, PocketTtsPrecision::fp16, PocketTtsModelPlacement::gpu),
                  folder);
        const std::string logged = log.release();
        EXPECT_EQ(requested(), c.fetched);
        EXPECT_TRUE(files.listings().empty());
        EXPECT_EQ(FileIO::read(folder / "constants_bin" / "bos_before_voice.bin"), std::string(4096, 'v'));
        EXPECT_NE(logged.find("Backfilling bos_before_voice.bin for cached " + raw + " pack..."),
                  std::string::npos);
        EXPECT_NE(logged.find("Wrote bos_before_voice.bin (4096 bytes)"), std::string::npos);
        // Everything is there now: the next call asks nothing.
        files.resetCounts();
        PocketTtsDownloader::ensureModels(c.language, models, PocketTtsPrecision::fp16, PocketTtsModelPlacement::gpu);
        EXPECT_EQ(files.requests(), 0);
    }
    EXPECT_EQ(FileIO::read(languageRoot(models, "french_24l") / "constants_bin" / "speaker_proj_weight.bin"),
              std::string(8192, 's'));
    EXPECT_EQ(FileIO::read(repoDir(models) / "encoder_recover_pinv.bin"), std::string(2048, 'p'));
}

TEST_F(PocketTtsResourceDownloaderTest, BackfillsThatTheHubRefusesFailSoftly) {
    for (const char* path : {"v2.1/french_24l/constants_bin/bos_before_voice.bin",
                             "v2.1/french_24l/constants_bin/speaker_proj_weight.bin", "encoder_recover_pinv.bin"}) {
        files.remove(pocketRepo, "main", path);
    }
    const fs::path folder = placeCachedPack(models, "french_24l");
    testing::LogCapture log;
    EXPECT_EQ(PocketTtsDownloader::ensureModels(PocketTtsLanguage::french24L, models, PocketTtsPrecision::fp16,
                                       PocketTtsModelPlacement::gpu),
              folder);
    const std::string logged = log.release();
    EXPECT_EQ(files.fileRequests().size(), 3u);
    EXPECT_FALSE(fs::exists(folder / "constants_bin" / "bos_before_voice.bin"));
    EXPECT_FALSE(fs::exists(folder / "constants_bin" / "speaker_proj_weight.bin"));
    EXPECT_FALSE(fs::exists(repoDir(models) / "encoder_recover_pinv.bin"));
    EXPECT_EQ(testing::occurrences(logged, pocketTtsResourceDownloaderWarning("Failed to backfill bos_before_voice.bin for french_24l: Unexpected "
                                                   "response (status 404) while downloading bos_before_voice.bin "
                                                   "(french_24l). Cloned-voice v1 prefill")),
              1)
        << logged;
    EXPECT_EQ(
        testing::occurrences(logged, pocketTtsResourceDownloaderWarning("Failed to fetch encoder_recover_pinv.bin: Unexpected response (status "
                                             "404) while downloading encoder_recover_pinv.bin. Non-English")),
        1);
    // The speaker projection's absence is only a debug line, never a warning.
    EXPECT_EQ(testing::occurrences(logged, "[WARN] [Aurivox.PocketTtsResourceDownloader]"), 2);
}

TEST_F(PocketTtsResourceDownloaderTest, TheUnusedStepVariantIsRemoved) {
    const struct {
        PocketTtsPrecision precision;
        const char* removed;
        const char* kept;
    } cases[] = {
        {PocketTtsPrecision::int8, "flowlm_step.mlmodelc", "flowlm_stepv2.mlmodelc"},
        {PocketTtsPrecision::fp16, "flowlm_stepv2.mlmodelc", "flowlm_step.mlmodelc"},
    };
    HFClient::setOfflineMode(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.removed);
        const fs::path folder = placeCachedPack(models, "english", c.precision);
        fs::create_directories(folder / c.removed / "weights");
        FileIO::writeAtomically(folder / c.removed / "weights" / "weight.bin", "w");
        testing::LogCapture log;
        PocketTtsDownloader::ensureModels(PocketTtsLanguage::english, models, c.precision, PocketTtsModelPlacement::gpu);
        const std::string logged = log.release();
        EXPECT_FALSE(fs::exists(folder / c.removed));
        EXPECT_TRUE(fs::exists(folder / c.kept));
        EXPECT_NE(logged.find(std::string("Removed unused PocketTTS variant on disk: ") + c.removed),
                  std::string::npos);
    }
    EXPECT_EQ(files.requests(), 0);
}

TEST_F(PocketTtsResourceDownloaderTest, TheSkipRuleKeepsOnlyThePlacementsBundlesAndTheConstants) {
    const auto gpu = required(PocketTtsPrecision::fp16, PocketTtsModelPlacement::gpu);
    const auto ane = required(PocketTtsPrecision::int8, PocketTtsModelPlacement::ane);
    const struct {
        const char* path;
        bool skippedForGpu;
        bool skippedForAne;
    } cases[] = {
        {"v2.1/english/cond_prefill_ane.mlmodelc", true, false},
        {"v2.1/english/cond_prefill_ane.mlmodelc/model.onnx", true, false},
        {"v2.1/english/cond_prefill.mlmodelc", false, true},
        {"v2.1/english/cond_prefill.mlmodelc/weights/weight.bin", false, true},
        {"v2.1/english/flowlm_stepv2.mlmodelc/model.onnx", true, true},
        {"v2.1/english/pocket_state.mlmodelc/model.onnx", true, true},
        {"v2.1/english/constants_bin", false, false},
        {"v2.1/english/constants_bin/alba.safetensors", false, false},
        {"v2.1/english/constants", true, true},
        {"v2.1/english/constants/raw.bin", true, true},
        {"v2.1/english/mimi_decoder.mlmodelc/constants/x.bin", true, true},
        {"v2.1/english/cond_prefill.mlpackage", true, true},
        {"v2.1/english/cond_prefill.mlpackage/Manifest.json", true, true},
        {"v2.1/english/cond_prefill.mlmodelc/inner.mlpackage/x", true, true},
        {"v2.1/english/.DS_Store", true, true},
        {"v2.1/english/constants_bin/verify.wav", true, true},
        {"v2.1/english/verify.wav.txt", false, false},
        {"v2.1/english/README.txt", false, false},
        {"v2.1/english//mimi_decoder.mlmodelc//model.onnx", false, false},
        {"v2.1/english", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PocketTtsDownloader::shouldSkipAsset(c.path, gpu), c.skippedForGpu) << c.path;
        EXPECT_EQ(PocketTtsDownloader::shouldSkipAsset(c.path, ane), c.skippedForAne) << c.path;
    }
}

TEST_F(PocketTtsResourceDownloaderTest, ALanguageDownloadBringsThePlacementsFilesOnly) {
    // A step model of the other precision left from an earlier download goes too.
    const fs::path stale = languageRoot(defaultRoot, "french_24l") / "flowlm_step.mlmodelc";
    fs::create_directories(stale);
    FileIO::writeAtomically(stale / "model.onnx", "old");
    testing::LogCapture log;
    const fs::path folder =
        PocketTtsDownloader::ensureModels(PocketTtsLanguage::french24L, std::nullopt, PocketTtsPrecision::int8,
                                 PocketTtsModelPlacement::gpu, recordProgress());
    const std::string logged = log.release();
    EXPECT_EQ(folder, languageRoot(defaultRoot, "french_24l"));

    std::set<std::string> laidDown;
    for (const auto& item : fs::recursive_directory_iterator(repoDir(defaultRoot))) {
        if (item.is_regular_file()) laidDown.insert(item.path().lexically_relative(repoDir(defaultRoot)).string());
    }
    const std::set<std::string> expected = {
        "v2.1/french_24l/cond_prefill.mlmodelc/model.onnx",
        "v2.1/french_24l/flowlm_stepv2.mlmodelc/model.onnx",
        "v2.1/french_24l/flow_decoder_fused.mlmodelc/model.onnx",
        "v2.1/french_24l/flow_decoder_fused.mlmodelc/weights/weight.bin",
        "v2.1/french_24l/mimi_decoder.mlmodelc/model.onnx",
        "v2.1/french_24l/constants_bin/bos_emb.bin",
        "v2.1/french_24l/constants_bin/bos_before_voice.bin",
        "v2.1/french_24l/constants_bin/speaker_proj_weight.bin",
        "v2.1/french_24l/constants_bin/alba.safetensors",
        "v2.1/french_24l/README.txt",
        "encoder_recover_pinv.bin",
    };
    EXPECT_EQ(laidDown, expected);
    ASSERT_FALSE(progress.empty());
    EXPECT_DOUBLE_EQ(progress.back().fractionCompleted, 1.0);
    EXPECT_NE(logged.find("Downloading PocketTTS french_24l (int8) language pack from HuggingFace "
                          "(v2.1/french_24l)..."),
              std::string::npos);
    EXPECT_NE(logged.find("Fetching encoder_recover_pinv.bin (voice-clone reprojection)..."), std::string::npos);
}

TEST_F(PocketTtsResourceDownloaderTest, TheStatePlacementFailsWhenTheHubHasNoStateModel) {
    const auto error = thrownBy<PocketTTSError>([&] {
        PocketTtsDownloader::ensureModels(PocketTtsLanguage::english, models, PocketTtsPrecision::fp16,
                                 PocketTtsModelPlacement::aneState);
    });
    const fs::path folder = languageRoot(models, "english");
    EXPECT_EQ(error.errorCase(), PocketTTSError::Case::modelNotFound);
    EXPECT_EQ(error.text(),
              "pocket_state.mlmodelc is required for the `.aneState` placement but is not published "
              "upstream. Install a multifunction prefill/generate state model at " +
                  (folder / "pocket_state.mlmodelc").string() + ".");
    // The download itself ran: the rest of the placement's names are in place.
    EXPECT_TRUE(fs::exists(folder / "mimi_decoder.mlmodelc" / "model.onnx"));
    EXPECT_TRUE(fs::exists(folder / "constants_bin" / "alba.safetensors"));
    EXPECT_FALSE(fs::exists(folder / "cond_prefill.mlmodelc"));

    // Installed by hand, the state model makes the pack a cached one.
    fs::create_directories(folder / "pocket_state.mlmodelc");
    files.resetCounts();
    EXPECT_EQ(PocketTtsDownloader::ensureModels(PocketTtsLanguage::english, models, PocketTtsPrecision::int8,
                                       PocketTtsModelPlacement::aneState),
              folder);
    EXPECT_EQ(files.requests(), 0);
}

TEST_F(PocketTtsResourceDownloaderTest, AnOfflineLanguageDownloadIsRefused) {
    HFClient::setOfflineMode(true);
    const auto error = thrownBy<DownloadError>([&] {
        PocketTtsDownloader::ensureModels(PocketTtsLanguage::english, models, PocketTtsPrecision::fp16,
                                 PocketTtsModelPlacement::ane);
    });
    EXPECT_EQ(error.kind(), DownloadError::Kind::networkDisabled);
    EXPECT_EQ(files.requests(), 0);
    EXPECT_FALSE(fs::exists(languageRoot(models, "english")));
}

TEST_F(PocketTtsResourceDownloaderTest, AVoiceIsFetchedOnceByItsCleanedName) {
    const fs::path folder = languageRoot(models, "english");
    fs::create_directories(folder / "constants_bin");
    testing::LogCapture log;
    const auto voice = PocketTtsDownloader::ensureVoice("al ba!", PocketTtsLanguage::english, folder);
    const std::string logged = log.release();
    ASSERT_TRUE(voice.cacheSnapshot.has_value());
    EXPECT_EQ(voice.cacheSnapshot->layers.size(), 6u);
    EXPECT_EQ(files.fileRequests(), std::vector<std::string>{"v2.1/english/constants_bin/alba.safetensors"});
    EXPECT_EQ(FileIO::read(folder / "constants_bin" / "alba.safetensors"), FileIO::read(voiceFixture("alba")));
    const auto kilobytes = std::to_string(fs::file_size(voiceFixture("alba")) / 1024);
    EXPECT_NE(logged.find("Downloading voice 'alba' for english from HuggingFace (alba.safetensors)..."),
              std::string::npos);
    EXPECT_NE(logged.find("Downloaded voice 'alba' (" + kilobytes + " KB)"), std::string::npos);

    // Cached now, even with the network forbidden.
    HFClient::setOfflineMode(true);
    files.resetCounts();
    EXPECT_TRUE(PocketTtsDownloader::ensureVoice("alba", PocketTtsLanguage::english, folder).cacheSnapshot.has_value());
    EXPECT_EQ(files.requests(), 0);
}

// The name is cleaned as the voice loader cleans it: "½" is a number but not a digit, so neither
// keeps it, and the file fetched is the one then read.
TEST_F(PocketTtsResourceDownloaderTest, TheFileFetchedForAVoiceIsTheFileLoaded) {
    const fs::path folder = languageRoot(models, "english");
    fs::create_directories(folder / "constants_bin");
    const auto voice = PocketTtsDownloader::ensureVoice("alba\u00BD", PocketTtsLanguage::english, folder);
    EXPECT_TRUE(voice.cacheSnapshot.has_value());
    EXPECT_EQ(files.fileRequests(), std::vector<std::string>{"v2.1/english/constants_bin/alba.safetensors"});
}

// A stop during the side-file backfills of a cached pack ends the call; it is no failed backfill.
TEST_F(PocketTtsResourceDownloaderTest, AStopDuringTheBackfillsIsThrown) {
    for (const PocketTtsLanguage language : {PocketTtsLanguage::english, PocketTtsLanguage::french24L}) {
        SCOPED_TRACE(std::string(language.rawValue()));
        placeCachedPack(models, std::string(language.rawValue()));
        std::stop_source cancelled;
        cancelled.request_stop();
        testing::LogCapture log;
        EXPECT_THROW(PocketTtsDownloader::ensureModels(language, models, PocketTtsPrecision::fp16, PocketTtsModelPlacement::gpu,
                                              {}, cancelled.get_token()),
                     platform::foundation::CancellationError);
        EXPECT_EQ(log.release().find("Failed to"), std::string::npos);
    }
}

TEST_F(PocketTtsResourceDownloaderTest, AVoiceTheHubRefusesWritesNothing) {
    const fs::path folder = languageRoot(models, "english");
    fs::create_directories(folder / "constants_bin");
    for (int attempt = 1; attempt <= 2; ++attempt) {
        const auto error = thrownBy<AssetDownloader::Error>(
            [&] { PocketTtsDownloader::ensureVoice("bob", PocketTtsLanguage::english, folder); });
        EXPECT_EQ(error.statusCode(), 404);
        EXPECT_EQ(error.description(), "bob voice prompt (english)");
        EXPECT_TRUE(fs::is_empty(folder / "constants_bin"));
        // No failure is remembered: every call asks the hub again.
        EXPECT_EQ(files.fileRequests().size(), static_cast<size_t>(attempt));
    }
}

TEST_F(PocketTtsResourceDownloaderTest, VoiceNamesWithoutLettersOrTheNetworkAreRefused) {
    const fs::path folder = languageRoot(models, "english");
    fs::create_directories(folder / "constants_bin");
    const auto invalid =
        thrownBy<PocketTTSError>([&] { PocketTtsDownloader::ensureVoice(" ?!/.", PocketTtsLanguage::english, folder); });
    EXPECT_EQ(invalid.errorCase(), PocketTTSError::Case::processingFailed);
    EXPECT_EQ(invalid.text(), "Invalid voice name:  ?!/.");

    HFClient::setOfflineMode(true);
    const auto offline =
        thrownBy<DownloadError>([&] { PocketTtsDownloader::ensureVoice("alba", PocketTtsLanguage::english, folder); });
    EXPECT_EQ(offline.kind(), DownloadError::Kind::networkDisabled);
    EXPECT_EQ(offline.operation(), "download(pocket-tts/v2.1/english/constants_bin/alba.safetensors)");
    EXPECT_EQ(files.requests(), 0);
    EXPECT_TRUE(fs::is_empty(folder / "constants_bin"));
}

TEST_F(PocketTtsResourceDownloaderTest, TheSharedEncoderIsDownloadedOnceIntoTheRepositoryFolder) {
    const fs::path encoder = PocketTtsDownloader::ensureMimiEncoder(models);
    EXPECT_EQ(encoder, repoDir(models) / "mimi_encoderv2.mlmodelc");
    EXPECT_EQ(FileIO::read(encoder / "model.onnx"), "onnx v2");
    EXPECT_FALSE(files.listings().empty());

    files.resetCounts();
    HFClient::setOfflineMode(true);
    EXPECT_EQ(PocketTtsDownloader::ensureMimiEncoder(models), encoder);
    EXPECT_EQ(files.requests(), 0);
}

TEST_F(PocketTtsResourceDownloaderTest, ACompletePackEncoderIsReturnedSilently) {
    const fs::path encoder = languageRoot(models, "french_24l") / "mimi_encoderv3.mlmodelc";
    fs::create_directories(encoder);
    FileIO::writeAtomically(encoder / "model.onnx", "onnx v3");
    testing::LogCapture log;
    EXPECT_EQ(PocketTtsDownloader::ensurePackMimiEncoder(PocketTtsLanguage::french24L, models), encoder);
    const std::string logged = log.release();
    EXPECT_EQ(files.requests(), 0);
    EXPECT_EQ(logged.find("PocketTtsResourceDownloader"), std::string::npos) << logged;
}

TEST_F(PocketTtsResourceDownloaderTest, APackEncoderLeftIncompleteIsRepairedOnce) {
    const fs::path encoder = languageRoot(models, "french_24l") / "mimi_encoderv3.mlmodelc";
    fs::create_directories(encoder);
    FileIO::writeAtomically(encoder / "model.onnx", "onnx v3");
    FileIO::writeAtomically(encoder / "weight.bin.partial", "half");
    testing::LogCapture log;
    EXPECT_EQ(PocketTtsDownloader::ensurePackMimiEncoder(PocketTtsLanguage::french24L, models), encoder);
    const std::string logged = log.release();
    EXPECT_FALSE(fs::exists(encoder / "weight.bin.partial"));
    EXPECT_EQ(FileIO::read(encoder / "model.onnx"), "onnx v3");
    EXPECT_EQ(files.listings().size(), 2u);
    EXPECT_EQ(testing::occurrences(logged, pocketTtsResourceDownloaderWarning("Per-language Mimi encoder bundle for french_24l is corrupt after "
                                                   "resume; clearing and re-downloading once...")),
              1)
        << logged;
    EXPECT_EQ(testing::occurrences(logged, "falling back"), 0);
}

TEST_F(PocketTtsResourceDownloaderTest, ACorruptPackEncoderFallsBackAfterOneRepair) {
    // The hub's bundle lacks its network, so no download can complete it.
    files.remove(pocketRepo, "main", "v2.1/french_24l/mimi_encoderv3.mlmodelc/model.onnx");
    put("v2.1/french_24l/mimi_encoderv3.mlmodelc/metadata.json", "{}");
    testing::LogCapture log;
    EXPECT_EQ(PocketTtsDownloader::ensurePackMimiEncoder(PocketTtsLanguage::french24L, models), std::nullopt);
    const std::string logged = log.release();
    EXPECT_EQ(files.listings().size(), 2u);
    EXPECT_EQ(testing::occurrences(logged, pocketTtsResourceDownloaderWarning("Per-language Mimi encoder bundle for french_24l is corrupt after "
                                                   "resume; clearing and re-downloading once...")),
              1)
        << logged;
    EXPECT_EQ(
        testing::occurrences(logged, pocketTtsResourceDownloaderWarning("Per-language Mimi encoder unavailable or incomplete for french_24l; "
                                             "falling back to the shared encoder + reprojection.")),
        1);
}

TEST_F(PocketTtsResourceDownloaderTest, APackEncoderThatCannotBeFetchedFallsBackButACancellationIsThrown) {
    HFClient::setOfflineMode(true);
    testing::LogCapture log;
    EXPECT_EQ(PocketTtsDownloader::ensurePackMimiEncoder(PocketTtsLanguage::german24L, models), std::nullopt);
    const std::string logged = log.release();
    EXPECT_EQ(testing::occurrences(logged,
                                   pocketTtsResourceDownloaderWarning("Failed to fetch per-language Mimi encoder for german_24l: Aurivox "
                                           "offline mode: download(pocket-tts/v2.1/german_24l/mimi_encoderv3.mlmodelc) "
                                           "blocked. Falling back to the shared encoder + reprojection.")),
              1)
        << logged;
    HFClient::setOfflineMode(false);

    std::stop_source cancelled;
    cancelled.request_stop();
    EXPECT_THROW(PocketTtsDownloader::ensurePackMimiEncoder(PocketTtsLanguage::french24L, models, cancelled.get_token()),
                 platform::foundation::CancellationError);
    EXPECT_FALSE(fs::exists(languageRoot(models, "french_24l") / "mimi_encoderv3.mlmodelc" / "model.onnx"));
}

TEST_F(PocketTtsResourceDownloaderTest, AddressesInLogLinesShowNoCredentials) {
    // A base that is no URL: the backfills' warnings quote the address they could not form.
    registry.reset();
    registry.emplace("REGISTRY_URL", "http://alice:secret@127.0.0.1:1/a b");
    placeCachedPack(models, "english");
    testing::LogCapture broken;
    PocketTtsDownloader::ensureModels(PocketTtsLanguage::english, models, PocketTtsPrecision::fp16,
                             PocketTtsModelPlacement::gpu);
    const std::string warned = broken.release();
    EXPECT_EQ(warned.find("secret"), std::string::npos) << warned;
    EXPECT_NE(warned.find("Failed to backfill bos_before_voice.bin for english: Invalid URL construction: "
                          "http://***:***@127.0.0.1:1/a b/Orvella/pocket-tts-coreml/resolve/main/v2.1/english/"
                          "constants_bin/bos_before_voice.bin."),
              std::string::npos)
        << warned;

    // A working base with credentials: the fetch's own line hides them too.
    registry.reset();
    const std::string port = std::to_string(hub.port());
    registry.emplace("REGISTRY_URL", "http://alice:secret@127.0.0.1:" + port);
    const fs::path folder = languageRoot(models, "english");
    testing::LogCapture fetched;
    EXPECT_TRUE(PocketTtsDownloader::ensureVoice("alba", PocketTtsLanguage::english, folder).cacheSnapshot.has_value());
    const std::string logged = fetched.release();
    EXPECT_EQ(logged.find("secret"), std::string::npos) << logged;
    EXPECT_NE(logged.find("Fetching alba voice prompt (english) from http://***:***@127.0.0.1:" + port +
                          "/Orvella/pocket-tts-coreml/resolve/main/v2.1/english/constants_bin/alba.safetensors"),
              std::string::npos)
        << logged;
}

}  // namespace
}  // namespace aurivox
