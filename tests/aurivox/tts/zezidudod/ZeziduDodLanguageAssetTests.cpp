/*
 * Checks how the resource downloader fills the "kokoro" folder with lexicon caches, the English
 * G2P files and the multilingual G2P bundles. The fixture puts files in two places, on the test
 * hub with serveRoot and on disk with placeAll; a test makes the two differ and then looks at what
 * arrived and what was requested. Lexicon caches are fetched directly as single files, while the
 * G2P assets go through the hub client with its folder listings and offline switch. That split
 * also decides the error type: AssetDownloader::Error for the first, DownloadError for the second.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "aurivox/shared/download/AssetDownloader.h"
#include "aurivox/shared/download/DownloadError.h"
#include "aurivox/tts/g2p/G2PTestSupport.h"
#include "aurivox/tts/zezidudod/KokoroHubTest.h"
#include "aurivox/tts/zezidudod/assets/ZeziduDodResourceDownloader.h"
#include "platform/foundation/FileIO.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using platform::foundation::FileIO;
using Downloader = ZeziduDodResourceDownloader;

// The tests here compare this text as bytes or look only for the file; no word is looked up in it.
constexpr const char* zeziduDodLanguageAssetLexicon = R"({"lower": {"ab": ["a", "b"]}, "caseSensitive": {}})";

// The hub's kokoro repository root (English G2P files, lexicon caches, multilingual bundles)
// and a models folder of the test's own.
class ZeziduDodLanguageAssetTest : public testing::KokoroHubTest {
protected:
    void serveRoot() {
        files.putFolder(kokoroRepo, "main", "G2PEncoder.mlmodelc", testing::g2pModels("english/G2PEncoder.mlmodelc"));
        files.putFolder(kokoroRepo, "main", "G2PDecoder.mlmodelc",
                        testing::g2pModels("english/scripted/G2PDecoder.mlmodelc"));
        files.put(kokoroRepo, "main", "g2p_vocab.json", R"({"grapheme_to_id": {}, "id_to_phoneme": {}})");
        files.put(kokoroRepo, "main", "us_lexicon_cache.json", zeziduDodLanguageAssetLexicon);
        files.put(kokoroRepo, "main", "fr_lexicon_cache.json", zeziduDodLanguageAssetLexicon);
        for (const std::string bundle : {"MultilingualG2PEncoder.mlmodelc", "MultilingualG2PDecoder.mlmodelc"}) {
            // Both bundles are served under their bare names, but the generated encoder lies in
            // "multilingual" and the decoder one level deeper, in "multilingual/scripted".
            const std::string source = bundle == "MultilingualG2PEncoder.mlmodelc" ? "multilingual/" + bundle
                                                                                     : "multilingual/scripted/" + bundle;
            files.putFolder(kokoroRepo, "main", bundle, testing::g2pModels(source));
        }
    }
    // Everything in place, as a finished download leaves it.
    void placeAll() {
        fs::create_directories(kokoro);
        FileIO::write(kokoro / "us_lexicon_cache.json", zeziduDodLanguageAssetLexicon);
        FileIO::write(kokoro / "fr_lexicon_cache.json", zeziduDodLanguageAssetLexicon);
        FileIO::write(kokoro / "g2p_vocab.json", "{}");
        // Empty folders are enough for the English bundles to count as present, just as "{}" is
        // for the vocabulary. The multilingual bundles are copied in full because they are also
        // checked for the model.onnx inside.
        for (const std::string name : {"G2PEncoder.mlmodelc", "G2PDecoder.mlmodelc"}) fs::create_directories(kokoro / name);
        placeBundle("MultilingualG2PEncoder.mlmodelc", "multilingual/MultilingualG2PEncoder.mlmodelc");
        placeBundle("MultilingualG2PDecoder.mlmodelc", "multilingual/scripted/MultilingualG2PDecoder.mlmodelc");
    }
    void placeBundle(const std::string& name, const std::string& generated) {
        // Clears any earlier copy first: fs::copy without an overwrite option fails on a file that
        // already exists.
        fs::remove_all(kokoro / name);
        fs::copy(testing::g2pModels(generated), kokoro / name, fs::copy_options::recursive);
    }
    bool requested(const std::string& needle) {
        const auto paths = files.fileRequests();
        return std::any_of(paths.begin(), paths.end(),
                           [&](const std::string& path) { return path.find(needle) != std::string::npos; });
    }

    // Built from the base class's models when the fixture is constructed, so a later change to
    // models would not reach this path.
    fs::path kokoro = models / "kokoro";
};

TEST_F(ZeziduDodLanguageAssetTest, NothingIsRequestedWhenEverythingIsThere) {
    placeAll();
    EXPECT_EQ(Downloader::ensureEnglishLexicon(models), kokoro);
    EXPECT_EQ(Downloader::ensureLexiconCache("fr_lexicon_cache.json", models), kokoro / "fr_lexicon_cache.json");
    Downloader::ensureG2PAssets(models, recordProgress());
    Downloader::ensureMultilingualG2PAssets(models, recordProgress());
    EXPECT_EQ(files.requests(), 0);
    // The progress callback stays silent too when there is nothing to download.
    EXPECT_TRUE(progress.empty());
}

TEST_F(ZeziduDodLanguageAssetTest, TheEnglishLexiconIsFetchedOrMissedWithAWarning) {
    {
        testing::LogCapture log;
        // Nothing is served yet, so the hub answers 404. For the English lexicon that means
        // nullopt and a warning, since the neural G2P can still speak; the other lexicon caches
        // throw instead.
        EXPECT_EQ(Downloader::ensureEnglishLexicon(models), std::nullopt);
        EXPECT_NE(log.release().find("English lexicon cache unavailable (Unexpected response (status 404) while "
                                     "downloading us_lexicon_cache.json) \u2014 falling back to BART G2P only"),
                  std::string::npos);
    }
    // The target folder is there even though the fetch failed.
    EXPECT_TRUE(fs::is_directory(kokoro));
    // The hub's offline switch plays no part in this direct fetch.
    HFClient::setOfflineMode(true);
    serveRoot();
    // The failure is not remembered: the second call tries again. It returns the folder, whereas
    // ensureLexiconCache returns the path of the file itself.
    EXPECT_EQ(Downloader::ensureEnglishLexicon(models), kokoro);
    EXPECT_EQ(FileIO::read(kokoro / "us_lexicon_cache.json"), zeziduDodLanguageAssetLexicon);
}

TEST_F(ZeziduDodLanguageAssetTest, OtherLexiconCachesGiveTheFileOrFail) {
    serveRoot();
    EXPECT_EQ(Downloader::ensureLexiconCache("fr_lexicon_cache.json", models), kokoro / "fr_lexicon_cache.json");
    try {
        // serveRoot offers only the us and fr caches, so this name gets a 404.
        Downloader::ensureLexiconCache("es_lexicon_cache.json", models);
        FAIL() << "no failure";
    } catch (const AssetDownloader::Error& error) {
        EXPECT_EQ(std::string(error.what()), "Unexpected response (status 404) while downloading es_lexicon_cache.json");
    }
}

TEST_F(ZeziduDodLanguageAssetTest, AMissingVocabularyBringsOneG2POnlyDownload) {
    serveRoot();
    placeAll();
    fs::remove(kokoro / "g2p_vocab.json");
    // Taken away as a probe: it is not a G2P file, so its return shows how much the download of
    // the root brings along.
    fs::remove(kokoro / "us_lexicon_cache.json");
    testing::LogCapture log;
    Downloader::ensureG2PAssets(models, recordProgress());
    const std::string logged = log.release();
    const auto listings = files.listings();
    ASSERT_FALSE(listings.empty());
    // An entry reads as repository, "@", revision, ":" and folder; nothing after the colon means
    // the root.
    EXPECT_EQ(listings.front(), std::string(kokoroRepo) + "@main:");
    for (const auto& listing : listings) EXPECT_EQ(listing.find("Multilingual"), std::string::npos) << listing;
    EXPECT_TRUE(fs::exists(kokoro / "g2p_vocab.json"));
    // The root's JSON files come along, the lexicon caches among them; bundles never asked for do not.
    EXPECT_TRUE(fs::exists(kokoro / "us_lexicon_cache.json"));
    // The loop above rules out listings of the multilingual folders, and this rules out fetches of
    // their files.
    EXPECT_FALSE(requested("MultilingualG2P"));
    EXPECT_FALSE(progress.empty());
    EXPECT_NE(logged.find("Downloading shared kokoro G2P assets from HuggingFace..."), std::string::npos);
}

TEST_F(ZeziduDodLanguageAssetTest, ABundleWithoutItsNetworkIsFetchedAgainAlone) {
    serveRoot();
    placeAll();
    // Only the network goes and the folder stays, so a check for the folder alone would wrongly
    // find the bundle complete.
    fs::remove(kokoro / "MultilingualG2PDecoder.mlmodelc" / "model.onnx");
    Downloader::ensureMultilingualG2PAssets(models);
    EXPECT_TRUE(fs::exists(kokoro / "MultilingualG2PDecoder.mlmodelc" / "model.onnx"));
    EXPECT_TRUE(requested("MultilingualG2PDecoder.mlmodelc/model.onnx"));
    // Repair works bundle by bundle: the intact encoder is not fetched again with the decoder.
    EXPECT_FALSE(requested("MultilingualG2PEncoder.mlmodelc"));
}

TEST_F(ZeziduDodLanguageAssetTest, OfflineTheHubDownloadsFail) {
    serveRoot();
    // Every file is served and none is on disk, so the switch is the only reason left for the
    // calls to fail.
    HFClient::setOfflineMode(true);
    EXPECT_THROW(Downloader::ensureG2PAssets(models), DownloadError);
    EXPECT_THROW(Downloader::ensureMultilingualG2PAssets(models), DownloadError);
}

}  // namespace
}  // namespace aurivox
