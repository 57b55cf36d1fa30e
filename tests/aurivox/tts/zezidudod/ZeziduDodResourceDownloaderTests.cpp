/*
 * Checks how Downloader gets models, voice packs and single assets into a local cache, by running
 * it against the hub served by KokoroHubTest. Each test arranges what the hub holds and what
 * already lies on disk, makes the call, then looks at the returned path, the file contents and the
 * requests the hub recorded. Request counts and paths matter as much as results, since they show
 * whether the cache, the binary form or the JSON form of a pack was used. The fixture's repo,
 * models and temp paths keep the files of a test under folders it can inspect.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stop_token>
#include <string>

#include "aurivox/shared/download/AssetDownloader.h"
#include "aurivox/shared/download/DownloadError.h"
#include "aurivox/tts/zezidudod/KokoroHubTest.h"
#include "aurivox/tts/zezidudod/ZeziduDodError.h"
#include "aurivox/tts/zezidudod/assets/ZeziduDodResourceDownloader.h"
#include "platform/foundation/CancellationError.h"
#include "platform/foundation/FileIO.h"

namespace aurivox {
namespace {

using testing::errorOf;

namespace fs = std::filesystem;
using platform::foundation::FileIO;
using Downloader = ZeziduDodResourceDownloader;

// A JSON voice pack whose row r, column c holds r + c / 256.
std::string jsonPack() {
    // Keys run from "1" to "510" with 256 numbers each. As four-byte floats that makes 510 * 256 *
    // 4 = 522240 bytes, the size a binary pack must have, so the converted pack can be stored in
    // place of a binary one.
    std::string json = "{";
    for (int row = 1; row <= 510; ++row) {
        json += (row == 1 ? "\"" : ",\"") + std::to_string(row) + "\":[";
        for (int col = 0; col < 256; ++col) {
            json += (col == 0 ? "" : ",") + std::to_string(row) + "." + std::to_string(col * 390625);
        }
        json += "]";
    }
    return json + "}";
}

class ZeziduDodResourceDownloaderTest : public testing::KokoroHubTest {
protected:
    // Matches any part of a recorded path, so a needle should carry its folder or extension where
    // two forms of a pack share a name: "voices/jf_nezumi.json" does not match the request for the
    // .bin beside it.
    bool requested(const std::string& needle) {
        const auto paths = files.fileRequests();
        return std::any_of(paths.begin(), paths.end(),
                           [&](const std::string& path) { return path.find(needle) != std::string::npos; });
    }
    // Unset for the length of a test, because a value inherited from the shell would move the
    // default cache away from the .cache folder that defaultRepo spells out.
    mirelo::testing::ScopedEnv cache{"XDG_CACHE_HOME", std::nullopt};
    fs::path defaultRepo = temp / "home" / ".cache" / "aurivox" / "Models" / "kokoro-82m-coreml" / "ANE";
};

TEST_F(ZeziduDodResourceDownloaderTest, ACompleteEnglishSetMakesNoRequest) {
    testing::placeRepository(defaultRepo);
    testing::LogCapture log;
    // One placed folder satisfies three variants: English, Spanish and French all resolve to ANE,
    // so the expected path stays the same through the loop.
    for (auto variant : {ZeziduDodVariant::english, ZeziduDodVariant::spanish, ZeziduDodVariant::french}) {
        EXPECT_EQ(Downloader::ensureModels(variant, std::nullopt, recordProgress()), defaultRepo);
    }
    const std::string logged = log.release();
    EXPECT_EQ(files.requests(), 0);
    EXPECT_TRUE(progress.empty());
    // Only the English message is looked for, though the capture spans the calls for all three
    // variants.
    EXPECT_NE(logged.find("] Kokoro models (english) found in cache at " + defaultRepo.string()),
              std::string::npos)
        << logged;
}

// Existence is the whole test: an empty folder under a required name counts as that file.
TEST_F(ZeziduDodResourceDownloaderTest, AnEmptyFolderCountsAsPresent) {
    testing::placeRepository(repo);
    fs::remove(repo / "af_heart.bin");
    fs::create_directories(repo / "af_heart.bin");
    EXPECT_EQ(Downloader::ensureModels(ZeziduDodVariant::english, models), repo);
    EXPECT_EQ(files.requests(), 0);
}

TEST_F(ZeziduDodResourceDownloaderTest, AMissingVocabularyBringsTheRepositoryDownload) {
    serveKokoro();
    testing::placeRepository(repo);
    // A single lost file is enough to make the set incomplete, even with the rest of the
    // repository in place.
    fs::remove(repo / "vocab.json");
    testing::LogCapture log;
    EXPECT_EQ(Downloader::ensureModels(ZeziduDodVariant::english, models, recordProgress()), repo);
    const std::string logged = log.release();
    // A recorded listing shows that the repository was walked, not that the one absent file was
    // asked for by name.
    EXPECT_FALSE(files.listings().empty());
    EXPECT_TRUE(fs::exists(repo / "vocab.json"));
    EXPECT_FALSE(progress.empty());
    EXPECT_NE(logged.find("] Downloading Kokoro models (english) from HuggingFace..."), std::string::npos);
}

TEST_F(ZeziduDodResourceDownloaderTest, OfflineTheRepositoryDownloadIsRefusedButVoicePacksAreFetched) {
    serveKokoro();
    testing::placeRepository(repo);
    fs::remove(repo / "vocab.json");
    // The pack is served before offline mode goes on, so the last expectation can succeed only by
    // fetching it from the hub.
    files.put(kokoroRepo, "main", "ANE/af_bella.bin", testing::uniformPack(0.25f).binaryData());
    HFClient::setOfflineMode(true);
    // Caught by hand because the refusal comes as a DownloadError, whose kind is checked, and not
    // as the ZeziduDodError seen in the voice pack tests.
    try {
        Downloader::ensureModels(ZeziduDodVariant::english, models);
        FAIL() << "no failure";
    } catch (const DownloadError& error) {
        EXPECT_EQ(error.kind(), DownloadError::Kind::networkDisabled);
    }
    // Offline mode is still on here: it stops the repository download but not the fetch of one
    // pack.
    EXPECT_EQ(Downloader::ensureVoicePack("af_bella", repo, ZeziduDodVariant::english), repo / "af_bella.bin");
}

TEST_F(ZeziduDodResourceDownloaderTest, TheRepositoryFolderFollowsTheVariantAndCreatesNothing) {
    EXPECT_EQ(Downloader::repositoryDirectory(ZeziduDodVariant::mandarin, temp / "m"),
              temp / "m" / "kokoro-82m-coreml" / "ANE-zh");
    EXPECT_EQ(Downloader::repositoryDirectory(ZeziduDodVariant::japanese, temp / "m"),
              temp / "m" / "kokoro-82m-coreml" / "ANE-ja");
    // The parent folder is tested, so creating any level of either path would fail this.
    EXPECT_FALSE(fs::exists(temp / "m"));
}

TEST_F(ZeziduDodResourceDownloaderTest, ABinaryPackOfTheExactSizeIsKept) {
    const std::string body = testing::uniformPack(0.125f).binaryData();
    // 510 rows of 256 four-byte floats: 510 * 256 * 4 = 522240. The tests that need a bad binary
    // serve 522239 bytes, one short of it.
    ASSERT_EQ(body.size(), 522240u);
    files.put(kokoroRepo, "main", "ANE/af_bella.bin", body);
    const auto file = Downloader::ensureVoicePack("af_bella", repo, ZeziduDodVariant::english);
    EXPECT_EQ(file, repo / "af_bella.bin");
    EXPECT_EQ(FileIO::read(file), body);
    // Cached from now on: no further request.
    files.resetCounts();
    EXPECT_EQ(Downloader::ensureVoicePack("af_bella", repo, ZeziduDodVariant::english), file);
    EXPECT_EQ(files.requests(), 0);
}

TEST_F(ZeziduDodResourceDownloaderTest, AShortBinaryFallsBackToTheConvertedJson) {
    // The size alone disqualifies this body; the download itself succeeds.
    files.put(kokoroRepo, "main", "ANE/af_bella.bin", std::string(522239, 'x'));
    const std::string json = jsonPack();
    // The JSON form lies in voices at the repository root, outside the variant's ANE folder.
    files.put(kokoroRepo, "main", "voices/af_bella.json", json);
    const auto file = Downloader::ensureVoicePack("af_bella", repo, ZeziduDodVariant::english);
    // What gets stored is the converted binary and not the JSON text, so a later call finds an
    // ordinary .bin pack.
    EXPECT_EQ(FileIO::read(file), ZeziduDodVoicePack::loadFromJSON(json).binaryData());
}

TEST_F(ZeziduDodResourceDownloaderTest, JapaneseHasNoJsonFallback) {
    const fs::path ja = models / "kokoro-82m-coreml" / "ANE-ja";
    files.put(kokoroRepo, "main", "ANE-ja/voices/jf_nezumi.bin", std::string(522239, 'x'));
    // Served on purpose: had the JSON been absent, a fallback that was tried and failed would end
    // in the same voiceNotFound.
    files.put(kokoroRepo, "main", "voices/jf_nezumi.json", jsonPack());
    const auto error = errorOf([&] { Downloader::ensureVoicePack("jf_nezumi", ja, ZeziduDodVariant::japanese); });
    EXPECT_EQ(error.errorCase(), ZeziduDodError::Case::voiceNotFound);
    EXPECT_EQ(error.details().size(), 5u);
    EXPECT_FALSE(requested("voices/jf_nezumi.json"));
    // The rejected body must not stay behind, or the next call would find it as a cached pack.
    EXPECT_FALSE(fs::exists(ja / "voices" / "jf_nezumi.bin"));
}

TEST_F(ZeziduDodResourceDownloaderTest, MandarinPacksLieInTheVoicesFolder) {
    // The repository path and the local path both gain a voices level here, while an English pack
    // lies directly in its ANE folder.
    const fs::path zh = models / "kokoro-82m-coreml" / "ANE-zh";
    const std::string body = testing::uniformPack(0.5f).binaryData();
    files.put(kokoroRepo, "main", "ANE-zh/voices/zf_001.bin", body);
    EXPECT_EQ(Downloader::ensureVoicePack("zf_001", zh, ZeziduDodVariant::mandarin), zh / "voices" / "zf_001.bin");
    EXPECT_EQ(FileIO::read(zh / "voices" / "zf_001.bin"), body);
}

TEST_F(ZeziduDodResourceDownloaderTest, AMissingPackIsNotFoundWithTheVariantsVoices) {
    // The raw name goes into the error, while the cleaned name builds the paths. Cleaning gives
    // "afheart", without the underscore of af_heart, so a near miss is not mapped to an existing
    // voice.
    const auto error = errorOf([&] { Downloader::ensureVoicePack(" af-heart!", repo, ZeziduDodVariant::english); });
    EXPECT_EQ(error.errorCase(), ZeziduDodError::Case::voiceNotFound);
    EXPECT_EQ(error.text(), " af-heart!");
    EXPECT_EQ(error.variant(), ZeziduDodVariant::english);
    const auto known = ZeziduDodVariant(ZeziduDodVariant::english).knownVoices();
    EXPECT_EQ(error.details(), std::vector<std::string>(known.begin(), known.end()));
    // Blank, hyphen and exclamation mark are dropped from the name looked for.
    EXPECT_TRUE(requested("ANE/afheart.bin"));
    EXPECT_TRUE(requested("voices/afheart.json"));
    EXPECT_FALSE(fs::exists(repo / "afheart.bin"));
}

TEST_F(ZeziduDodResourceDownloaderTest, ANameWithoutLettersIsRefusedBeforeAnyRequest) {
    // Dots and the slash are dropped, which leaves an empty name. It is refused as downloadFailed
    // and not as voiceNotFound, and the message quotes the name as it was given.
    const auto error = errorOf([&] { Downloader::ensureVoicePack("../", repo, ZeziduDodVariant::english); });
    EXPECT_EQ(error.errorCase(), ZeziduDodError::Case::downloadFailed);
    EXPECT_STREQ(error.what(), "ZeziduDod download failed: Invalid voice name: ../");
    EXPECT_EQ(files.requests(), 0);
    // Letters outside ASCII, digits and the underscore stay; the hyphen, dots and slash go, so no
    // path separator reaches the file name.
    EXPECT_EQ(Downloader::sanitizedVoiceName("ä_1-../x"), "ä_1x");
}

TEST_F(ZeziduDodResourceDownloaderTest, AJsonThatDoesNotDecodeLeavesNoFile) {
    // One row of two numbers, where a pack needs 510 rows of 256. No binary is served either, so
    // both forms fail and the result is the same error as for an absent voice.
    files.put(kokoroRepo, "main", "voices/af_bella.json", R"({"1": [1, 2]})");
    EXPECT_EQ(errorOf([&] { Downloader::ensureVoicePack("af_bella", repo, ZeziduDodVariant::english); }).errorCase(),
              ZeziduDodError::Case::voiceNotFound);
    EXPECT_FALSE(fs::exists(repo / "af_bella.bin"));
}

// A stop during a pack's fetches ends the call with the cancellation: it is not taken for a pack
// the hub lacks, and the JSON form is not asked for after it.
TEST_F(ZeziduDodResourceDownloaderTest, AStopDuringAPacksFetchesIsThrownAndNoFallbackFollows) {
    // One byte short, so without the stop this setup would go on to the JSON, as in the fallback
    // test above.
    files.put(kokoroRepo, "main", "ANE/af_bella.bin", std::string(522239, 'x'));
    files.put(kokoroRepo, "main", "voices/af_bella.json", jsonPack());
    std::stop_source stop;
    // The stop is raised from within the hub's handling of the file request, which places it
    // during the fetch and not before the call.
    files.onFile([&](const std::string&) { stop.request_stop(); });
    EXPECT_THROW(Downloader::ensureVoicePack("af_bella", repo, ZeziduDodVariant::english, stop.get_token()),
                 platform::foundation::CancellationError);
    // The callback refers to the local stop source, so it is cleared while that object still
    // exists.
    files.onFile({});
    EXPECT_FALSE(requested("voices/af_bella.json"));
    EXPECT_FALSE(fs::exists(repo / "af_bella.bin"));
}

TEST_F(ZeziduDodResourceDownloaderTest, FetchAssetWritesTheBodyOrPassesTheStatusOn) {
    fs::create_directories(temp / "g2p");
    files.put(kokoroRepo, "main", "ANE-zh/assets/pinyin_single.bin", std::string(4096, 'p'));
    // The arguments are the path in the repository, the destination, the file name and a
    // description. The description is what the error message below repeats: "while downloading
    // absent".
    Downloader::fetchAsset("ANE-zh/assets/pinyin_single.bin", temp / "g2p" / "pinyin_single.bin",
                           "pinyin_single.bin", "pinyin single");
    EXPECT_EQ(FileIO::read(temp / "g2p" / "pinyin_single.bin"), std::string(4096, 'p'));
    try {
        Downloader::fetchAsset("ANE-zh/assets/absent.bin", temp / "g2p" / "absent.bin", "absent.bin", "absent");
        FAIL() << "no failure";
    } catch (const AssetDownloader::Error& error) {
        EXPECT_EQ(error.statusCode(), 404);
        EXPECT_EQ(error.errorDescription(), "Unexpected response (status 404) while downloading absent");
    }
    // A failed fetch leaves nothing at the destination that a later existence check could take for
    // the asset.
    EXPECT_FALSE(fs::exists(temp / "g2p" / "absent.bin"));
}

}  // namespace
}  // namespace aurivox
