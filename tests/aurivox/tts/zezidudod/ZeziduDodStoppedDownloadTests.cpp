#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <ostream>
#include <stop_token>
#include <string>
#include <vector>

#include "aurivox/shared/download/RetryPolicy.h"
#include "aurivox/shared/download/StalledRequests.h"
#include "aurivox/tts/g2p/G2PModel.h"
#include "aurivox/tts/g2p/G2PTestSupport.h"
#include "aurivox/tts/zezidudod/KokoroMandarinJapaneseHubTest.h"
#include "aurivox/tts/zezidudod/ZeziduDodManager.h"
#include "aurivox/tts/zezidudod/pipeline/ZeziduDodModelStore.h"

namespace aurivox {
namespace {


constexpr const char* stoppedDownloadLexicon = R"({"lower": {"sol": ["s", "ˈo", "l"]}, "caseSensitive": {}})";

// Every Kokoro language's repository and first-use front-end files, served on 127.0.0.1, where a
// chosen file's download stalls.
class ZeziduDodStoppedDownloadTest : public testing::KokoroMandarinJapaneseHubTest {
protected:
    void SetUp() override {
        KokoroMandarinJapaneseHubTest::SetUp();
        serveKokoro();
        serveSpanishAndFrench(stoppedDownloadLexicon);
        files.put(kokoroRepo, "main", "es_lexicon_cache.json", stoppedDownloadLexicon);
        serveStages("ANE-zh", "zf_001");
        serveStages("ANE-ja", "jf_alpha");
        serveMandarinAssets();
        serveG2pw();
        serveJapaneseAssets();
    }

    // Removes every cached copy of the file, so that the next use fetches it on its own.
    void forget(const std::string& file) {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(cache.temp.path()))
            if (entry.is_regular_file() && entry.path().filename() == file) found.push_back(entry.path());
        ASSERT_FALSE(found.empty()) << file;
        for (const auto& path : found) std::filesystem::remove(path);
    }

    ZeziduDodManager manager(ZeziduDodVariant variant) {
        auto store = std::make_shared<ZeziduDodModelStore>(std::nullopt, ZeziduDodComputeUnits::cpuOnly(), variant);
        return ZeziduDodManager(variant, std::nullopt, std::nullopt, ZeziduDodComputeUnits::cpuOnly(), store, g2p);
    }

    testing::G2PCache cache;
    G2PModel g2p;
    testing::StalledRequests stalled{files};
};

struct StalledFile {
    const char* name;
    ZeziduDodVariant::Case variant;
    const char* text;
    const char* file;  // the first-use download that stalls
    // Whether the variant is loaded once first and the file then removed from the cache: the
    // Mandarin model set brings its front-end files with it, so only a cache that lost one
    // fetches it on its own.
    bool loadedBefore = false;
};

void PrintTo(const StalledFile& c, std::ostream* out) { *out << c.name; }

class StalledFrontEndDownload : public ZeziduDodStoppedDownloadTest,
                                public ::testing::WithParamInterface<StalledFile> {};

// A synthesis whose front end waits on its first-use download ends with a cancellation as soon as
// its stop is requested, while the download is still stalled.
TEST_P(StalledFrontEndDownload, AStopRequestEndsTheSynthesis) {
    const StalledFile& c = GetParam();
    if (c.loadedBefore) {
        manager(c.variant).initialize();
        forget(c.file);
    }
    stalled.stall(c.file);
    auto kokoro = manager(c.variant);
    const std::exception_ptr error =
        stalled.stoppedWhileStalled([&](std::stop_token stop) { kokoro.synthesize(c.text, std::nullopt, 1.0f, stop); });
    EXPECT_TRUE(error && RetryPolicy::isCancellation(error));
}

INSTANTIATE_TEST_SUITE_P(
    Languages, StalledFrontEndDownload,
    ::testing::Values(StalledFile{"SpanishLexicon", ZeziduDodVariant::spanish, "un sol", "es_lexicon_cache.json"},
                      StalledFile{"FrenchLexicon", ZeziduDodVariant::french, "bonjour", "fr_lexicon_cache.json"},
                      StalledFile{"FrenchFallback", ZeziduDodVariant::french, "zorg", "MultilingualG2PEncoder.mlmodelc"},
                      StalledFile{"MandarinDictionary", ZeziduDodVariant::mandarin, "今天天气很好。", "pinyin_phrases.bin", true},
                      StalledFile{"MandarinJieba", ZeziduDodVariant::mandarin, "今天天气很好。", "jieba_hmm_start.bin", true},
                      StalledFile{"JapaneseDictionary", ZeziduDodVariant::japanese, "東京へ行きます。", "sys.dic"}),
    [](const auto& info) { return std::string(info.param.name); });

// initialize() fetches the same files, and takes a stop too.
TEST_F(ZeziduDodStoppedDownloadTest, AStopRequestEndsAnInitializeWaitingOnAFrontEndFile) {
    stalled.stall("fr_lexicon_cache.json");
    auto kokoro = manager(ZeziduDodVariant::french);
    const std::exception_ptr error =
        stalled.stoppedWhileStalled([&](std::stop_token stop) { kokoro.initialize(std::nullopt, stop); });
    EXPECT_TRUE(error && RetryPolicy::isCancellation(error));
}

}  // namespace
}  // namespace aurivox
