/*
 * Runs the downloader against the fixture's hub, looking at the files on disk, the requests the
 * hub counted and the captured log. Each test first arranges what the cache holds and what the hub
 * serves, then calls an ensure function and checks what was fetched or refused. Offline mode is a
 * process-wide switch of HFClient, which turns a needed download into an error. Default models,
 * G2P assets and token buckets follow the folder they are given, while the lexicon has no folder
 * argument and lives under the default root.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "aurivox/shared/download/HFClient.h"
#include "aurivox/shared/download/LogCapture.h"
#include "aurivox/tts/styletts2/StyleTTS2Error.h"
#include "aurivox/tts/styletts2/StyleTTS2HubTest.h"
#include "aurivox/tts/styletts2/assets/StyleTTS2ResourceDownloader.h"
#include "platform/foundation/FileIO.h"
#include "support/ThrownBy.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using StyleTtsDownloader = StyleTTS2ResourceDownloader;
using mirelo::testing::thrownBy;
using platform::foundation::FileIO;

class StyleTTS2ResourceDownloaderTest : public testing::StyleTTS2HubTest {};

TEST_F(StyleTTS2ResourceDownloaderTest, AWarmCacheMakesNoRequestEvenOffline) {
    // Passing std::nullopt below selects the default root, so the models are laid out there and
    // not in the fixture's own folder.
    testing::placeStyleTts2Models(defaultRoot / "styletts2");
    fs::create_directories(defaultRoot / "kokoro");
    for (const char* name : {"G2PEncoder.mlmodelc", "G2PDecoder.mlmodelc", "g2p_vocab.json", "us_lexicon_cache.json"}) {
        // One byte of dummy content is enough, since the cache check goes by the presence of these
        // names.
        FileIO::write(defaultRoot / "kokoro" / name, "x");
    }
    // With the switch on, an asset wrongly taken as missing would throw instead of being fetched
    // quietly.
    HFClient::setOfflineMode(true);
    testing::LogCapture log;
    EXPECT_EQ(StyleTtsDownloader::ensureDefaultModels(std::nullopt), defaultRoot / "styletts2");
    StyleTtsDownloader::ensureG2PAssets(std::nullopt);
    EXPECT_EQ(StyleTtsDownloader::ensureLexiconCache(), defaultRoot / "kokoro");
    const std::string logged = log.release();
    EXPECT_EQ(files.requests(), 0);
    EXPECT_NE(logged.find("StyleTTS2 default models found in cache at " + (defaultRoot / "styletts2").string()),
              std::string::npos)
        << logged;
}

TEST_F(StyleTTS2ResourceDownloaderTest, OneMissingDefaultFileBringsTheWholeSet) {
    serveStyleTts2();
    testing::placeStyleTts2Models(folder);
    // The other default bundles stay in place, so this one gap is what makes the set incomplete.
    fs::remove_all(folder / "decoder_pre_fp16.mlmodelc");
    testing::LogCapture log;
    EXPECT_EQ(StyleTtsDownloader::ensureDefaultModels(models, recordProgress()), folder);
    const std::string logged = log.release();
    EXPECT_TRUE(fs::exists(folder / "decoder_pre_fp16.mlmodelc" / "model.onnx"));
    // A listing request shows that the hub was asked for the repository's contents, not just for
    // one known path.
    EXPECT_FALSE(files.listings().empty());
    EXPECT_FALSE(progress.empty());
    // The default set only: no bucket bundle comes with it.
    EXPECT_FALSE(fs::exists(folder / "bert_fp16_t64.mlmodelc"));
    EXPECT_NE(logged.find("Downloading StyleTTS2 LibriTTS models (iteration_3) from HuggingFace\u2026"),
              std::string::npos);
}

TEST_F(StyleTTS2ResourceDownloaderTest, HubFailuresCarryTheirPrefixes) {
    testing::placeStyleTts2Models(folder);
    fs::remove_all(folder / "bert_fp16.mlmodelc");
    HFClient::setOfflineMode(true);
    const std::string offline = "Aurivox offline mode: download(styletts2) blocked";
    // The message is built in layers: the error case adds its prefix, the downloader may add what
    // it was fetching, and the offline text of the client comes last.
    EXPECT_EQ(std::string(thrownBy<StyleTTS2Error>([&] { StyleTtsDownloader::ensureDefaultModels(models); }).what()),
              "StyleTTS2 download failed: " + offline);
    // Unlike its neighbours, which take the models root, ensureBucket takes the repository folder
    // itself.
    EXPECT_EQ(std::string(thrownBy<StyleTTS2Error>([&] { StyleTtsDownloader::ensureBucket(128, folder); }).what()),
              "StyleTTS2 download failed: bucket T=128 \u2014 " + offline);
    EXPECT_EQ(std::string(thrownBy<StyleTTS2Error>([&] { StyleTtsDownloader::ensureG2PAssets(models); }).what()),
              "StyleTTS2 download failed: kokoro G2P assets: Aurivox offline mode: download(kokoro) blocked");
    // The lexicon is bound by the offline switch too, before any request.
    const auto lexicon = thrownBy<StyleTTS2Error>([] { StyleTtsDownloader::ensureLexiconCache(); });
    EXPECT_EQ(lexicon.errorCase(), StyleTTS2Error::Case::downloadFailed);
    EXPECT_EQ(std::string(lexicon.what()),
              "StyleTTS2 download failed: us_lexicon_cache.json: Aurivox offline mode: "
              "download(kokoro/us_lexicon_cache.json) blocked");
    EXPECT_EQ(files.requests(), 0);
}

TEST_F(StyleTTS2ResourceDownloaderTest, OnlyTheThreeBucketSizesExist) {
    // The size must be a bucket exactly. 100 is not rounded up to 128 here, although the
    // synthesizer runs 100 ids in the 128 bucket.
    const auto error = thrownBy<StyleTTS2Error>([&] { StyleTtsDownloader::ensureBucket(100, folder); });
    EXPECT_EQ(error.errorCase(), StyleTTS2Error::Case::noBucketAvailable);
    EXPECT_EQ(std::string(error.what()), "No StyleTTS2 token-axis bucket fits 100 tokens (max bucket = 256).");
    // The size is checked before the hub is involved, so a bad one costs no request.
    EXPECT_EQ(files.requests(), 0);
}

TEST_F(StyleTTS2ResourceDownloaderTest, ABucketFetchesBothOfItsFiles) {
    serveStyleTts2();
    // Only the default bundles are placed, so both files of the 128 bucket are missing and the log
    // counts 2.
    testing::placeStyleTts2Models(folder);
    testing::LogCapture log;
    StyleTtsDownloader::ensureBucket(128, folder);
    const std::string logged = log.release();
    EXPECT_TRUE(fs::exists(folder / "bert_fp16_t128.mlmodelc" / "model.onnx"));
    EXPECT_TRUE(fs::exists(folder / "fused_diffusion_sampler_fp16_t128.mlmodelc" / "model.onnx"));
    EXPECT_FALSE(fs::exists(folder / "bert_fp16_t64.mlmodelc"));
    // The 64 bucket must not even be asked for; a check of the folder alone would miss a request
    // whose result was dropped.
    EXPECT_FALSE(requested("_t64.mlmodelc"));
    EXPECT_NE(logged.find("Fetching StyleTTS2 bucket T=128 (2 bundles)"), std::string::npos);

    // One file missing: the same pair is asked for, and the folder holds both again.
    fs::remove_all(folder / "fused_diffusion_sampler_fp16_t128.mlmodelc");
    files.resetCounts();
    testing::LogCapture again;
    StyleTtsDownloader::ensureBucket(128, folder);
    const std::string second = again.release();
    EXPECT_TRUE(fs::exists(folder / "fused_diffusion_sampler_fp16_t128.mlmodelc" / "model.onnx"));
    EXPECT_TRUE(requested("fused_diffusion_sampler_fp16_t128.mlmodelc"));
    // The number counts the bundles that were missing, not the size of the pair, and the plural is
    // fixed, hence "1 bundles".
    EXPECT_NE(second.find("Fetching StyleTTS2 bucket T=128 (1 bundles)"), std::string::npos);

    // Both present: nothing is asked and nothing logged.
    files.resetCounts();
    testing::LogCapture quiet;
    StyleTtsDownloader::ensureBucket(128, folder);
    EXPECT_EQ(quiet.release().find("Fetching"), std::string::npos);
    EXPECT_EQ(files.requests(), 0);
}

TEST_F(StyleTTS2ResourceDownloaderTest, G2PGoesToTheCustomFolderAndTheLexiconToTheDefaultRoot) {
    serveKokoroFrontEnd();
    // A given root still gets its own "kokoro" subfolder, so the assets land in custom/kokoro.
    const fs::path custom = temp / "custom";
    StyleTtsDownloader::ensureG2PAssets(custom);
    for (const char* name : {"G2PEncoder.mlmodelc", "G2PDecoder.mlmodelc", "g2p_vocab.json"}) {
        EXPECT_TRUE(fs::exists(custom / "kokoro" / name)) << name;
    }
    // The default root must stay untouched by a call that named another folder.
    EXPECT_FALSE(fs::exists(defaultRoot / "kokoro" / "g2p_vocab.json"));
    EXPECT_EQ(StyleTtsDownloader::ensureLexiconCache(), defaultRoot / "kokoro");
    // The file must hold the very text the hub served.
    EXPECT_EQ(FileIO::read(defaultRoot / "kokoro" / "us_lexicon_cache.json"), lexicon);
}

TEST_F(StyleTTS2ResourceDownloaderTest, APresentLexiconIsNeverFetchedAgain) {
    serveKokoroFrontEnd();
    fs::create_directories(defaultRoot / "kokoro");
    // Text that is not JSON shows that presence alone decides: a downloader that parsed the file,
    // or fetched it again, would fail the checks below.
    FileIO::write(defaultRoot / "kokoro" / "us_lexicon_cache.json", "not json at all");
    EXPECT_EQ(StyleTtsDownloader::ensureLexiconCache(), defaultRoot / "kokoro");
    EXPECT_EQ(FileIO::read(defaultRoot / "kokoro" / "us_lexicon_cache.json"), "not json at all");
    EXPECT_EQ(files.requests(), 0);
}

TEST_F(StyleTTS2ResourceDownloaderTest, AFailedLexiconFetchNamesTheFile) {
    // The hub knows the repository but holds another file in it, so the request for the lexicon is
    // answered with 404 and not blocked earlier.
    files.put(kokoroRepo, "main", "g2p_vocab.json", "{}");
    const auto error = thrownBy<StyleTTS2Error>([] { StyleTtsDownloader::ensureLexiconCache(); });
    EXPECT_EQ(std::string(error.what()),
              "StyleTTS2 download failed: us_lexicon_cache.json: Unexpected response (status 404) while downloading "
              "us_lexicon_cache.json");
    // The folder is created before the download and survives its failure, but no lexicon file may
    // remain, because a later call would take it for a warm cache.
    EXPECT_TRUE(fs::is_directory(defaultRoot / "kokoro"));
    EXPECT_FALSE(fs::exists(defaultRoot / "kokoro" / "us_lexicon_cache.json"));
}

}  // namespace
}  // namespace aurivox
