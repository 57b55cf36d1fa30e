/*
 * Exercises the Spanish and French text front ends, from lexicon download through phonemes to WAV
 * bytes, against a served repository. A store loads and caches the lexicons and the French
 * pipeline, and a manager built on such a store turns text into phonemes or audio. The Spanish
 * lexicon is optional and falls back to spelling rules, with a timed retry after a failed
 * download. Store tests move a hand-set clock and count hub requests to tell a cached answer from
 * a new fetch.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "aurivox/tts/g2p/G2PModel.h"
#include "aurivox/tts/g2p/G2PTestSupport.h"
#include "aurivox/tts/zezidudod/KokoroHubTest.h"
#include "aurivox/tts/zezidudod/ZeziduDodManager.h"
#include "aurivox/tts/zezidudod/pipeline/ZeziduDodModelStore.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using TimePoint = std::chrono::steady_clock::time_point;

// Each word maps to a list of phonemes, which the store joins into one string: "s", "ˈo", "l" is
// read back as "sˈol".
constexpr const char* spanishLexicon = R"({"lower": {"sol": ["s", "ˈo", "l"]}, "caseSensitive": {}})";
constexpr const char* frenchLexicon =
    R"({"lower": {"bonjour": ["b", "ɔ̃", "ʒ", "u", "ʁ"], "le": ["l", "ə"]}, "caseSensitive": {}})";

// The served Kokoro repository with the Spanish and French default voices, the lexicon caches
// and the multilingual G2P bundles at the repository root, and a synthesis cache of the test's own.
class ZeziduDodSpanishFrenchTest : public testing::KokoroHubTest {
protected:
    void SetUp() override {
        // The base is set up first, since the serving calls fill the hub it provides. Only the
        // French lexicon is passed on; es_lexicon_cache.json answers 404 until a test puts it
        // there.
        KokoroHubTest::SetUp();
        serveKokoro();
        serveSpanishAndFrench(frenchLexicon);
    }

    // Counts rather than merely finds, because the caching tests must tell one fetch from two.
    int requestsFor(const std::string& needle) {
        const auto paths = files.fileRequests();
        return static_cast<int>(std::count_if(paths.begin(), paths.end(), [&](const std::string& path) {
            return path.find(needle) != std::string::npos;
        }));
    }

    // The clock callback reads the fixture's now at each call, so a test can advance time after
    // the store is built. It captures this, so the store must not outlive the fixture.
    std::shared_ptr<ZeziduDodModelStore> store(ZeziduDodVariant variant) {
        return std::make_shared<ZeziduDodModelStore>(std::nullopt, ZeziduDodComputeUnits::cpuOnly(), variant,
                                                     [this] { return now; });
    }

    // Every call builds a new store, so two managers share g2p and the files on disk but no
    // lexicon held in memory.
    ZeziduDodManager manager(ZeziduDodVariant variant) {
        return ZeziduDodManager(variant, std::nullopt, std::nullopt, ZeziduDodComputeUnits::cpuOnly(), store(variant), g2p);
    }

    // Declared ahead of g2p, so it is constructed first and destroyed last.
    testing::G2PCache cache;
    G2PModel g2p;
    TimePoint now{};
};

TEST_F(ZeziduDodSpanishFrenchTest, TheFrenchPipelineIsOnlyForAFrenchStore) {
    const auto error = testing::errorOf([&] { store(ZeziduDodVariant::spanish)->frenchG2PPipeline(); });
    EXPECT_EQ(std::string(error.what()), ZeziduDodError::inputProcessingFailed(
                                             "French G2P requested on a non-french store").what());
    // The variant is checked before anything is downloaded.
    EXPECT_EQ(requestsFor("fr_lexicon_cache.json"), 0);
}

TEST_F(ZeziduDodSpanishFrenchTest, TheFrenchPipelineIsBuiltOnceUntilCleanup) {
    const auto french = store(ZeziduDodVariant::french);
    const auto first = french->frenchG2PPipeline();
    EXPECT_EQ(first->lexicon().lower.at("bonjour"), "bɔ̃ʒuʁ");
    // Compares the pipeline handles themselves: the same object comes back until cleanup drops it.
    EXPECT_EQ(french->frenchG2PPipeline(), first);
    french->cleanup();
    EXPECT_NE(french->frenchG2PPipeline(), first);
    EXPECT_EQ(requestsFor("fr_lexicon_cache.json"), 1);  // the cached file serves the rebuild
}

// The delay is 300 seconds, tested from both sides. The first failure is at 0; at 299 the empty
// lexicon comes back with no new request, and at 300 the second request goes out.
TEST_F(ZeziduDodSpanishFrenchTest, AMissingSpanishLexiconIsRetriedOnlyAfterTheDelay) {
    const auto spanish = store(ZeziduDodVariant::spanish);
    {
        testing::LogCapture log;
        EXPECT_TRUE(spanish->spanishLexicon().lower.empty());
        EXPECT_NE(log.release().find("Spanish lexicon unavailable (Unexpected response (status 404) while downloading "
                                     "es_lexicon_cache.json); using spelling rules only"),
                  std::string::npos);
    }
    EXPECT_EQ(requestsFor("es_lexicon_cache.json"), 1);
    now += std::chrono::seconds(299);
    EXPECT_TRUE(spanish->spanishLexicon().lower.empty());
    EXPECT_EQ(requestsFor("es_lexicon_cache.json"), 1);
    // Put in place while the delay still runs, so the success one second later is due to the
    // retry.
    files.put(kokoroRepo, "main", "es_lexicon_cache.json", spanishLexicon);
    now += std::chrono::seconds(1);
    EXPECT_EQ(spanish->spanishLexicon().lower.at("sol"), "sˈol");
    EXPECT_EQ(requestsFor("es_lexicon_cache.json"), 2);
}

TEST_F(ZeziduDodSpanishFrenchTest, CleanupClearsTheSpanishRetryTimeAndAnyStoreServesTheLexicon) {
    const auto english = store(ZeziduDodVariant::english);
    EXPECT_TRUE(english->spanishLexicon().lower.empty());
    files.put(kokoroRepo, "main", "es_lexicon_cache.json", spanishLexicon);
    // The clock does not move in this test, so only the cleanup can explain the second request.
    english->cleanup();
    EXPECT_EQ(english->spanishLexicon().lower.size(), 1u);
    EXPECT_EQ(requestsFor("es_lexicon_cache.json"), 2);
}

TEST_F(ZeziduDodSpanishFrenchTest, PunctuationOnlyTextGivesNoPhonemes) {
    for (const auto variant : {ZeziduDodVariant::spanish, ZeziduDodVariant::french}) {
        auto kokoro = manager(variant);
        // No initialize() comes first: phonemes() brings in the front end it needs. The text is
        // not empty, yet nothing in it can be spoken, which is an input error and not an empty
        // result.
        const auto error = testing::errorOf([&] { kokoro.phonemes("¡?…"); });
        EXPECT_EQ(std::string(error.what()),
                  ZeziduDodError::inputProcessingFailed("G2P produced no phonemes for '¡?…'").what());
    }
}

TEST_F(ZeziduDodSpanishFrenchTest, AFrenchManagerInitializesItsFrontEndAndTheMultilingualModel) {
    auto kokoro = manager(ZeziduDodVariant::french);
    kokoro.initialize();
    EXPECT_TRUE(fs::exists(cache.kokoro / "fr_lexicon_cache.json"));
    EXPECT_TRUE(fs::exists(cache.kokoro / "MultilingualG2PEncoder.mlmodelc" / "model.onnx"));
    EXPECT_TRUE(fs::exists(cache.kokoro / "MultilingualG2PDecoder.mlmodelc" / "model.onnx"));
    // A Spanish manager goes on without its lexicon.
    auto spanish = manager(ZeziduDodVariant::spanish);
    EXPECT_NO_THROW(spanish.initialize());
    // The lexicon was asked for once and answered with 404, and initialize() still succeeds,
    // unlike a store asked for the wrong language's pipeline.
    EXPECT_EQ(requestsFor("es_lexicon_cache.json"), 1);
}

TEST_F(ZeziduDodSpanishFrenchTest, SpanishAndFrenchTextIsSpokenAsWav) {
    files.put(kokoroRepo, "main", "es_lexicon_cache.json", spanishLexicon);
    auto spanish = manager(ZeziduDodVariant::spanish);
    // "sol" comes from the lexicon, while "un" is not in it and is spelled by rule, so both
    // sources meet in one phrase.
    EXPECT_EQ(spanish.phonemes("un sol"), "ˈun sˈol");
    const auto spanishWav = spanish.synthesize("La casa.");
    // A plain PCM WAV header takes 44 bytes, so a larger result holds sample data as well.
    ASSERT_GT(spanishWav.size(), 44u);
    EXPECT_EQ(std::string(spanishWav.begin(), spanishWav.begin() + 4), "RIFF");

    auto french = manager(ZeziduDodVariant::french);
    // "zorg" is not in the lexicon: the scripted multilingual decoder spells bytes from "a" on.
    EXPECT_EQ(french.phonemes("Bonjour zorg"), "bɔ̃ʒˈuʁ ˈabcd");
    const auto frenchWav = french.synthesize("Bonjour, le zorg.");
    ASSERT_GT(frenchWav.size(), 44u);
    EXPECT_EQ(std::string(frenchWav.begin(), frenchWav.begin() + 4), "RIFF");
}

// The Spanish and French text entry points give audio, phonemes or the engine's typed error for
// any bytes, broken UTF-8 included (French words the lexicon lacks go to the multilingual model).
TEST_F(ZeziduDodSpanishFrenchTest, TextThatIsNotValidUtf8IsSpokenOrRefusedWithTheEnginesError) {
    files.put(kokoroRepo, "main", "es_lexicon_cache.json", spanishLexicon);
    // The loop variable is the class type, because rawValue() is called on it to label failures by
    // variant.
    for (const ZeziduDodVariant variant : {ZeziduDodVariant::spanish, ZeziduDodVariant::french}) {
        SCOPED_TRACE(std::string(variant.rawValue()));
        auto kokoro = manager(variant);
        testing::expectBrokenTextSpokenOrRefused(kokoro, 100);
    }
}

}  // namespace
}  // namespace aurivox
