/*
 * Checks how a model store builds, caches, rebuilds and refuses its Mandarin and Japanese G2P
 * pipelines. A Mandarin pipeline needs a loaded store and takes on the jieba tables and the
 * polyphone model where they can be had, while a Japanese one is built without loading the stages.
 * Tests prepare or damage the cached files, ask for the pipeline, and then read the captured log,
 * the pipeline's parts and the hub's request count. The order matters: files must be changed
 * before the first pipeline call, because a built pipeline is kept until cleanup().
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "aurivox/tts/zezidudod/KokoroMandarinJapaneseHubTest.h"
#include "aurivox/tts/zezidudod/assets/ZeziduDodResourceDownloader.h"
#include "aurivox/tts/zezidudod/pipeline/ZeziduDodModelStore.h"
#include "platform/foundation/FileIO.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using platform::foundation::FileIO;

constexpr const char* customEntry = "银行 yin2 xing2\n";
// The custom entry as the pipeline writes it: yin2 gives 阴2, and xing2 gives the initial ㄒ
// followed by 应2. The dictionary reads the word differently, so this string shows that the lexicon
// was used.
constexpr const char* customReading = "阴2ㄒ应2";

// A Mandarin store whose repository folder already holds the model set (so loading makes no
// hub download) and whose front-end data the hub serves.
class ZeziduDodMandarinJapaneseStoreTest : public testing::KokoroMandarinJapaneseHubTest {
protected:
    void SetUp() override {
        KokoroMandarinJapaneseHubTest::SetUp();
        serveMandarinAssets();
        serveG2pw();
        serveJapaneseAssets();
    }

    std::shared_ptr<ZeziduDodModelStore> store(ZeziduDodVariant variant) {
        return std::make_shared<ZeziduDodModelStore>(models, ZeziduDodComputeUnits::cpuOnly(), variant);
    }

    // Everything is put in place before loadIfNeeded(), which then finds the stages, the default
    // voice and the polyphone bundle on disk. The jieba tables and the text data beside the bundle
    // are left to come from the hub when the pipeline is built.
    std::shared_ptr<ZeziduDodModelStore> loadedMandarinStore() {
        testing::placeRepository(zh);
        fs::create_directories(zh / "voices");
        FileIO::write(zh / "voices" / "zf_001.bin", testing::uniformPack(0.5f).binaryData());
        fs::create_directories(zh / "g2pw");
        fs::copy(g2pwData() / "g2pw.mlmodelc", zh / "g2pw" / "g2pw.mlmodelc", fs::copy_options::recursive);
        auto mandarin = store(ZeziduDodVariant::mandarin);
        mandarin->loadIfNeeded();
        return mandarin;
    }

    // The info line of the pipeline's build.
    static void expectLoadedLine(const std::string& logged, const std::string& flags) {
        // The phrase count is left open, while the flags are matched together with the closing
        // bracket, so they must be the last thing inside it.
        EXPECT_NE(logged.find("Loaded Mandarin G2P (phrases="), std::string::npos) << logged;
        EXPECT_NE(logged.find(flags + ")"), std::string::npos) << logged;
    }

    // These initialisers run when the fixture is constructed, before SetUp(), so they rely on the
    // base class having set models by then.
    fs::path zh = models / "kokoro-82m-coreml" / "ANE-zh";
    fs::path ja = models / "kokoro-82m-coreml" / "ANE-ja";
};

TEST_F(ZeziduDodMandarinJapaneseStoreTest, EachPipelineRefusesAStoreItCannotServe) {
    struct Case {
        ZeziduDodVariant variant;
        bool mandarin;
        ZeziduDodError expected;
    };
    // The variant is checked before the load state: the French store is unloaded too, yet reports
    // the wrong variant, and only the Mandarin store gets as far as "repo not initialized".
    const Case cases[] = {
        {ZeziduDodVariant::french, true,
         ZeziduDodError::inputProcessingFailed("Mandarin G2P requested on a non-mandarin store")},
        {ZeziduDodVariant::mandarin, true, ZeziduDodError::modelNotLoaded("Mandarin G2P (repo not initialized)")},
        {ZeziduDodVariant::mandarin, false,
         ZeziduDodError::inputProcessingFailed("Japanese G2P requested on a non-japanese store")},
        {ZeziduDodVariant::english, false,
         ZeziduDodError::inputProcessingFailed("Japanese G2P requested on a non-japanese store")},
    };
    for (const auto& [variant, mandarin, expected] : cases) {
        const auto unloaded = store(variant);
        // The flag chooses which of the two pipelines is asked for, independently of the store's
        // variant, so that mismatched pairs can be listed in the table.
        const auto error = testing::errorOf([&] {
            if (mandarin)
                unloaded->mandarinG2PPipeline();
            else
                unloaded->japaneseG2PPipeline();
        });
        EXPECT_EQ(std::string(error.what()), expected.what()) << variant.rawValue();
    }
    // All the refusals come before any attempt to fetch data.
    EXPECT_EQ(files.requests(), 0);
}

TEST_F(ZeziduDodMandarinJapaneseStoreTest, AFullMandarinPipelineHasTheSegmenterAndThePolyphoneModel) {
    const auto mandarin = loadedMandarinStore();
    // Capture begins after the stages are loaded, so the log holds just the pipeline's build.
    testing::LogCapture log;
    const MandarinG2P g2p = mandarin->mandarinG2PPipeline();
    const std::string logged = log.release();
    expectLoadedLine(logged, "jieba=true, g2pw=on");
    EXPECT_NE(logged.find("Loaded jieba HMM tables (emit chars="), std::string::npos);
    EXPECT_NE(g2p.jiebaHmm(), nullptr);
    EXPECT_NE(g2p.g2pw(), nullptr);
    EXPECT_FALSE(g2p.dict().singles().empty());
    // A second G2P made from the same dictionary and an empty lexicon, without being given a
    // segmenter or polyphone model, must agree on this common word: the optional parts do not
    // disturb it.
    EXPECT_EQ(g2p.phonemize("你好"), MandarinG2P(g2p.dict(), MandarinCustomLexicon()).phonemize("你好"));

    // Built once: the second call asks the hub for nothing.
    files.resetCounts();
    // The pipeline is returned by value, but the copies share one polyphone model. An equal
    // pointer therefore shows that the model was not loaded a second time.
    EXPECT_EQ(mandarin->mandarinG2PPipeline().g2pw(), g2p.g2pw());
    EXPECT_EQ(files.requests(), 0);
}

TEST_F(ZeziduDodMandarinJapaneseStoreTest, WithoutTheOptionalDataTheMandarinPipelineRunsOnTheDictionary) {
    const auto mandarin = loadedMandarinStore();
    // No bundle in the cache and a jieba table the hub does not have.
    fs::remove_all(zh / "g2pw" / "g2pw.mlmodelc");
    // The table must be gone from both places: a cached copy would be used without asking the hub,
    // and a hub copy would refill the cache. Removing a file that is not there is no error for
    // fs::remove.
    fs::remove(zh / "g2p" / "jieba_hmm_emit.bin");
    files.failWith("ANE-zh/assets/jieba_hmm_emit.bin", 404);
    testing::LogCapture log;
    const MandarinG2P g2p = mandarin->mandarinG2PPipeline();
    const std::string logged = log.release();
    expectLoadedLine(logged, "jieba=false, g2pw=off");
    // A table that cannot be fetched is reported by the flag alone; the parse message belongs to a
    // file that is present but damaged.
    EXPECT_EQ(logged.find("Jieba HMM tables failed to parse"), std::string::npos);
    EXPECT_EQ(g2p.jiebaHmm(), nullptr);
    EXPECT_EQ(g2p.g2pw(), nullptr);
    EXPECT_FALSE(g2p.phonemize("你好").empty());
}

TEST_F(ZeziduDodMandarinJapaneseStoreTest, BrokenOptionalFilesAreLoggedAndLeftOut) {
    const auto mandarin = loadedMandarinStore();
    // Both sets are fetched first so that there are files to damage. The pipeline build then finds
    // them in the cache and does not replace them with good copies from the hub.
    ZeziduDodResourceDownloader::ensureMandarinJiebaHmm(zh);
    ZeziduDodResourceDownloader::ensureMandarinG2pw(zh);
    const std::string emit = FileIO::read(zh / "g2p" / "jieba_hmm_emit.bin");
    // Losing three bytes leaves the file present but cut short, so it passes an existence test and
    // fails only in the parser.
    FileIO::write(zh / "g2p" / "jieba_hmm_emit.bin", emit.substr(0, emit.size() - 3));
    FileIO::write(zh / "g2pw" / "POLYPHONIC_CHARS.txt", "no tab on this line\n");
    testing::LogCapture log;
    const MandarinG2P g2p = mandarin->mandarinG2PPipeline();
    const std::string logged = log.release();
    EXPECT_NE(logged.find("Jieba HMM tables failed to parse ("), std::string::npos) << logged;
    EXPECT_NE(logged.find("); HMM segmentation disabled."), std::string::npos);
    EXPECT_NE(logged.find("g2pW load failed ("), std::string::npos) << logged;
    // Each broken part is dropped by itself and the call still returns a pipeline, so neither
    // failure reaches the caller as an exception.
    expectLoadedLine(logged, "jieba=false, g2pw=off");
    EXPECT_EQ(g2p.jiebaHmm(), nullptr);
    EXPECT_EQ(g2p.g2pw(), nullptr);
}

TEST_F(ZeziduDodMandarinJapaneseStoreTest, TheCustomLexiconReachesEveryPipelineAndOutlivesCleanup) {
    const auto mandarin = loadedMandarinStore();
    const auto lexicon = MandarinCustomLexicon::parse(customEntry);
    // Set before the pipeline exists.
    mandarin->setMandarinCustomLexicon(lexicon);
    // This is a copy, not a reference into the store, which the swap below depends on.
    const MandarinG2P first = mandarin->mandarinG2PPipeline();
    EXPECT_EQ(first.customLexicon(), lexicon);
    EXPECT_EQ(first.phonemize("银行"), customReading);

    // Swapped into the built pipeline; a copy handed out before keeps its own.
    mandarin->setMandarinCustomLexicon(MandarinCustomLexicon());
    EXPECT_NE(mandarin->mandarinG2PPipeline().phonemize("银行"), customReading);
    EXPECT_EQ(first.phonemize("银行"), customReading);
    // Setting the lexicon again after an empty one shows that the swap works in both directions on
    // a pipeline that is already built.
    mandarin->setMandarinCustomLexicon(lexicon);
    EXPECT_EQ(mandarin->mandarinG2PPipeline().phonemize("银行"), customReading);

    mandarin->cleanup();
    // cleanup() drops the stages and the pipeline but keeps the lexicon, so the caller need not
    // set it again after a reload.
    EXPECT_EQ(mandarin->mandarinCustomLexicon(), lexicon);
    EXPECT_THROW(mandarin->mandarinG2PPipeline(), ZeziduDodError);  // unloaded again
    mandarin->loadIfNeeded();
    EXPECT_EQ(mandarin->mandarinG2PPipeline().phonemize("银行"), customReading);
}

TEST_F(ZeziduDodMandarinJapaneseStoreTest, TheJapanesePipelineNeedsNoModelLoad) {
    const auto japanese = store(ZeziduDodVariant::japanese);
    testing::LogCapture log;
    const auto g2p = japanese->japaneseG2PPipeline();
    const std::string logged = log.release();
    EXPECT_NE(logged.find("Loaded Japanese G2P (MeCab + Cutlet)"), std::string::npos);
    // Building the Japanese pipeline does not count as loading: isLoaded() speaks of the stages,
    // which were not touched.
    EXPECT_FALSE(japanese->isLoaded());
    for (const char* name : japaneseFiles) EXPECT_TRUE(fs::exists(ja / "g2p" / name)) << name;
    EXPECT_FALSE(g2p->phonemize("東京").empty());
    // Pointer equality: the second call hands out the same pipeline object.
    EXPECT_EQ(japanese->japaneseG2PPipeline(), g2p);
    japanese->cleanup();
    files.resetCounts();
    // The old pipeline is still held by g2p, so its address cannot be reused and a different
    // pointer really means a new object.
    EXPECT_NE(japanese->japaneseG2PPipeline(), g2p);
    EXPECT_EQ(files.requests(), 0);  // the cached files serve the rebuild

    // A dictionary the hub cannot give fails the call and keeps nothing.
    const auto other = store(ZeziduDodVariant::japanese);
    // With the cached files still there the build would succeed from disk, so the folder goes
    // first and the hub then loses one dictionary file.
    fs::remove_all(ja);
    files.remove(kokoroRepo, "main", "ANE-ja/assets/sys.dic");
    EXPECT_THROW(other->japaneseG2PPipeline(), std::exception);
    serveJapaneseAssets();
    // The same store succeeds once the hub has the file again, so a failed build leaves no state
    // that blocks a retry.
    EXPECT_NO_THROW(other->japaneseG2PPipeline());
}

}  // namespace
}  // namespace aurivox
