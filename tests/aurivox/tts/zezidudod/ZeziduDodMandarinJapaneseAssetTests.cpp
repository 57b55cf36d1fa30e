/*
 * Checks how the resource downloader gathers the Mandarin and Japanese front-end files in the g2p
 * and g2pw folders below ANE-zh and ANE-ja, and what it does when one cannot be had. A missing
 * pinyin or Japanese file throws AssetDownloader::Error, while a missing jieba table or g2pW file
 * gives nullopt and a warning, and the front end does without it. The tests call an ensure method,
 * change something on the hub or on disk, and call it again to see that only what is lacking gets
 * requested. Files are fetched in list order, and those that arrived before a failure stay.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "aurivox/shared/download/AssetDownloader.h"
#include "aurivox/tts/zezidudod/KokoroMandarinJapaneseHubTest.h"
#include "aurivox/tts/zezidudod/assets/ZeziduDodResourceDownloader.h"
#include "aurivox/tts/zezidudod/g2p/japanese/JapaneseMecabDictionary.h"
#include "platform/foundation/FileIO.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using platform::foundation::FileIO;
using Downloader = ZeziduDodResourceDownloader;

class ZeziduDodMandarinJapaneseAssetTest : public testing::KokoroMandarinJapaneseHubTest {
protected:
    // The ensure methods take this variant folder, not models, and return a folder one level below
    // it.
    fs::path zh = models / "kokoro-82m-coreml" / "ANE-zh";
    fs::path ja = models / "kokoro-82m-coreml" / "ANE-ja";
};

TEST_F(ZeziduDodMandarinJapaneseAssetTest, ThePinyinFilesAreFetchedOnceAndAMissingOneFails) {
    serveMandarinAssets();
    {
        testing::LogCapture log;
        EXPECT_EQ(Downloader::ensureMandarinG2P(zh, recordProgress()), zh / "g2p");
        const std::string logged = log.release();
        EXPECT_NE(logged.find("Downloading Mandarin G2P asset 'pinyin_phrases.bin' from "
                              "Orvella/kokoro-82m-coreml/ANE-zh/assets/..."),
                  std::string::npos);
    }
    for (const char* name : pinyinFiles)
        EXPECT_EQ(FileIO::read(zh / "g2p" / name), FileIO::read(mandarinData() / name)) << name;
    // One request for each of the two files. The count has to stay at 2 after the next call, which
    // finds both on disk.
    EXPECT_EQ(files.requests(), 2);
    Downloader::ensureMandarinG2P(zh, recordProgress());
    EXPECT_EQ(files.requests(), 2);
    // Covers the first call as well: even the real download of these files reports no progress.
    EXPECT_TRUE(progress.empty());

    // The phrases come first: they stay when the single readings cannot be had.
    fs::remove_all(zh);
    // The local folder is gone as well, so the phrases have to be fetched anew before the missing
    // second file ends the call.
    files.remove(kokoroRepo, "main", "ANE-zh/assets/pinyin_single.bin");
    try {
        Downloader::ensureMandarinG2P(zh);
        FAIL() << "no failure";
    } catch (const AssetDownloader::Error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Unexpected response (status 404) while downloading Mandarin G2P asset pinyin_single.bin");
    }
    EXPECT_TRUE(fs::exists(zh / "g2p" / "pinyin_phrases.bin"));
    EXPECT_FALSE(fs::exists(zh / "g2p" / "pinyin_single.bin"));
}

TEST_F(ZeziduDodMandarinJapaneseAssetTest, AJiebaTableThatIsNotServedDisablesTheSegmenterUntilItIs) {
    serveMandarinAssets();
    // Only the middle one of the three tables fails, which lets the checks below tell what happens
    // before a failure from what happens after it.
    files.failWith("ANE-zh/assets/jieba_hmm_trans.bin", 404);
    {
        testing::LogCapture log;
        EXPECT_EQ(Downloader::ensureMandarinJiebaHmm(zh), std::nullopt);
        EXPECT_NE(log.release().find("Jieba HMM asset 'jieba_hmm_trans.bin' unavailable (Unexpected response "
                                     "(status 404) while downloading jieba HMM asset jieba_hmm_trans.bin); HMM "
                                     "segmentation disabled."),
                  std::string::npos);
    }
    EXPECT_TRUE(fs::exists(zh / "g2p" / "jieba_hmm_start.bin"));
    // This table was served, so its absence shows that the loop stops at the first failure.
    EXPECT_FALSE(fs::exists(zh / "g2p" / "jieba_hmm_emit.bin"));

    // Clears the log, so that the counts below cover the second attempt alone.
    files.resetCounts();
    // A status of 0 lifts the failure set above.
    files.failWith("ANE-zh/assets/jieba_hmm_trans.bin", 0);
    serveMandarinAssets();
    EXPECT_EQ(Downloader::ensureMandarinJiebaHmm(zh), zh / "g2p");
    // The start table is still on disk from the failed attempt, so the second one resumes with the
    // two that are missing.
    EXPECT_EQ(requestsFor("jieba_hmm_start.bin"), 0);
    EXPECT_EQ(requestsFor("jieba_hmm_trans.bin"), 1);
    EXPECT_EQ(requestsFor("jieba_hmm_emit.bin"), 1);
    for (const char* name : jiebaFiles)
        EXPECT_EQ(FileIO::read(zh / "g2p" / name), FileIO::read(mandarinData() / name)) << name;
}

TEST_F(ZeziduDodMandarinJapaneseAssetTest, G2pwNeedsItsBundleAndBothTextFiles) {
    serveG2pw();
    {
        testing::LogCapture log;
        // The bundle is on the hub but not on disk. It is reported as missing and not fetched, as
        // the request count of 0 confirms.
        EXPECT_EQ(Downloader::ensureMandarinG2pw(zh), std::nullopt);
        const std::string logged = log.release();
        EXPECT_NE(logged.find("g2pW CoreML bundle missing at " + (zh / "g2pw" / "g2pw.mlmodelc").string() +
                              " \u2014 Mandarin G2P will run dict-only"),
                  std::string::npos);
    }
    // fs::copy creates only the last level of its target, so zh / "g2pw" has to exist by the time
    // the bundle is copied below.
    EXPECT_EQ(files.requests(), 0);

    // The bundle arrives with the Mandarin model set; the text files are fetched here.
    fs::copy(g2pwData() / "g2pw.mlmodelc", zh / "g2pw" / "g2pw.mlmodelc", fs::copy_options::recursive);
    files.failWith("ANE-zh/g2pw/POLYPHONIC_CHARS.txt", 404);
    {
        testing::LogCapture log;
        // With the bundle in place the text files are tried; one of the two failing is enough for
        // nullopt.
        EXPECT_EQ(Downloader::ensureMandarinG2pw(zh), std::nullopt);
        const std::string logged = log.release();
        EXPECT_NE(logged.find("g2pW asset 'POLYPHONIC_CHARS.txt' unavailable (Unexpected response (status 404) "
                              "while downloading Mandarin g2pW asset POLYPHONIC_CHARS.txt) \u2014 Mandarin G2P "
                              "will run dict-only"),
                  std::string::npos);
    }
    files.failWith("ANE-zh/g2pw/POLYPHONIC_CHARS.txt", 0);
    EXPECT_EQ(Downloader::ensureMandarinG2pw(zh), zh / "g2pw");
    for (const char* name : g2pwTextFiles)
        EXPECT_EQ(FileIO::read(zh / "g2pw" / name), FileIO::read(g2pwData() / name)) << name;
    // The log was not reset, so this covers both calls: vocab.txt came with the failed one and was
    // kept for the next.
    EXPECT_EQ(requestsFor("vocab.txt"), 1);
    EXPECT_EQ(requestsFor("g2pw.mlmodelc"), 0);
}

TEST_F(ZeziduDodMandarinJapaneseAssetTest, TheJapaneseFilesAreFetchedAndARejectedCachedOneIsReplaced) {
    serveJapaneseAssets();
    EXPECT_EQ(Downloader::ensureJapaneseG2P(ja), ja / "g2p");
    for (const char* name : japaneseFiles) {
        EXPECT_EQ(FileIO::read(ja / "g2p" / name), FileIO::read(mecabData() / name)) << name;
        // The same check is run on files already in the cache, so a fresh download has to pass it
        // or it would be replaced on the next call.
        EXPECT_NO_THROW(JapaneseMecabDictionary::validateAsset(name, ja / "g2p" / name)) << name;
    }
    EXPECT_EQ(files.requests(), 5);

    // A truncated matrix is rejected and fetched again; any non-empty word list is kept.
    files.resetCounts();
    const std::string matrix = FileIO::read(ja / "g2p" / "matrix.bin");
    // Half the matrix is still a readable, non-empty file, so a check for existence or for content
    // of some kind would let it through.
    FileIO::write(ja / "g2p" / "matrix.bin", matrix.substr(0, matrix.size() / 2));
    // Differs from the served list on purpose: if it were fetched again, the one word would be
    // overwritten and the comparison below would fail.
    FileIO::write(ja / "g2p" / "ja_words.txt", "東京\n");
    {
        testing::LogCapture log;
        Downloader::ensureJapaneseG2P(ja);
        const std::string logged = log.release();
        // Only the start of the reason is matched, up to the file name; the detail after it is
        // left open.
        EXPECT_NE(logged.find("Cached Japanese G2P asset 'matrix.bin' rejected (JapaneseMecabDictionaryError(\"MeCab "
                              "matrix.bin"),
                  std::string::npos)
            << logged;
        EXPECT_NE(logged.find("); re-downloading"), std::string::npos);
        EXPECT_EQ(logged.find("'ja_words.txt' rejected"), std::string::npos);
    }
    EXPECT_EQ(FileIO::read(ja / "g2p" / "matrix.bin"), matrix);
    EXPECT_EQ(FileIO::read(ja / "g2p" / "ja_words.txt"), "東京\n");
    // Five files are looked at and one is fetched: the three untouched ones and the short word
    // list pass as they are.
    EXPECT_EQ(files.fileRequests().size(), 1u);
    EXPECT_EQ(requestsFor("ANE-ja/assets/matrix.bin"), 1);
}

TEST_F(ZeziduDodMandarinJapaneseAssetTest, ARejectedFileThatCannotBeRemovedStaysAndAMissingOneFails) {
    serveJapaneseAssets();
    Downloader::ensureJapaneseG2P(ja);
    files.resetCounts();
    // A folder in a file's place, with something inside: it can be neither read nor removed.
    fs::remove(ja / "g2p" / "char.bin");
    // The inner folder matters, because fs::remove deletes an empty folder but fails on one that
    // has content.
    fs::create_directories(ja / "g2p" / "char.bin" / "inside");
    {
        testing::LogCapture log;
        // The rejection is logged, yet the call neither throws nor returns anything but the usual
        // folder.
        EXPECT_EQ(Downloader::ensureJapaneseG2P(ja), ja / "g2p");
        EXPECT_NE(log.release().find("Cached Japanese G2P asset 'char.bin' rejected ("), std::string::npos);
    }
    EXPECT_TRUE(fs::is_directory(ja / "g2p" / "char.bin" / "inside"));
    // No download is tried while the old entry still occupies the name.
    EXPECT_EQ(files.requests(), 0);

    // Starts again from an empty cache, which also clears the folder that stood in for char.bin.
    fs::remove_all(ja);
    // unk.dic is second in the list: sys.dic before it arrives and stays, and char.bin after it is
    // never reached.
    files.remove(kokoroRepo, "main", "ANE-ja/assets/unk.dic");
    try {
        Downloader::ensureJapaneseG2P(ja);
        FAIL() << "no failure";
    } catch (const AssetDownloader::Error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Unexpected response (status 404) while downloading Japanese G2P asset unk.dic");
    }
    EXPECT_TRUE(fs::exists(ja / "g2p" / "sys.dic"));
    EXPECT_FALSE(fs::exists(ja / "g2p" / "char.bin"));
}

}  // namespace
}  // namespace aurivox
