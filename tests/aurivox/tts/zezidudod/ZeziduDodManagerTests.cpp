#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <stop_token>
#include <string>
#include <vector>

#include "aurivox/tts/g2p/G2PModel.h"
#include "aurivox/tts/g2p/G2PTestSupport.h"
#include "aurivox/tts/shared/BrokenTextProperty.h"
#include "aurivox/tts/zezidudod/KokoroHubTest.h"
#include "aurivox/tts/zezidudod/ZeziduDodManager.h"
#include "platform/foundation/CancellationError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using platform::foundation::CancellationError;
using platform::foundation::FileIO;
using platform::foundation::Json;

constexpr const char* vocab =
    R"({"h": 1, "ə": 2, "l": 3, "O": 4, "w": 5, "ɜ": 6, "ɹ": 7, "d": 8, "k": 9, "æ": 10, "t": 11, "A": 12,
        "a": 13, "b": 14, "c": 15, "z": 100, ",": 16, "!": 17, " ": 18})";
constexpr const char* zeziduDodManagerLexicon =
    R"({"lower": {"hello": ["h", "ə", "l", "O"], "world": ["w", "ɜ", "ɹ", "l", "d", "x"]}, "caseSensitive": {"A": ["A"]}})";

std::uint32_t le32(const std::vector<std::uint8_t>& data, std::size_t at) {
    std::uint32_t value = 0;
    std::memcpy(&value, data.data() + at, 4);
    return value;
}

float peak(const std::vector<float>& samples) {
    float most = 0;
    for (float s : samples) most = std::max(most, std::abs(s));
    return most;
}

// A pack whose row r holds (r + 1) / 1024 in its timbre half and -1 in its prosody half: the
// stand-in vocoder's tone has the timbre half's mean as its level.
ZeziduDodVoicePack rowCodedPack() {
    std::vector<float> values(ZeziduDodVoicePack::floatCount);
    for (int row = 0; row < 510; ++row) {
        for (int col = 0; col < 256; ++col) values[row * 256 + col] = col < 128 ? (row + 1) / 1024.0f : -1.0f;
    }
    return ZeziduDodVoicePack(values);
}

// The served Kokoro repository with a small English vocabulary, a hand-made lexicon at the
// repository root, and the synthesis cache of the test's own (CI cleared).
class ZeziduDodManagerTest : public testing::KokoroHubTest {
protected:
    void SetUp() override {
        KokoroHubTest::SetUp();
        serveKokoro();
        files.put(kokoroRepo, "main", "ANE/vocab.json", vocab);
        files.put(kokoroRepo, "main", "ANE/af_bella.bin", rowCodedPack().binaryData());
        files.put(kokoroRepo, "main", "us_lexicon_cache.json", zeziduDodManagerLexicon);
    }

    // The English G2P files in the cache: the scripted decoder gives ids 5, 9, 13, ... named
    // after vocabulary symbols.
    void placeG2P() {
        cache.place("english/G2PEncoder.mlmodelc");
        cache.place("english/scripted/G2PDecoder.mlmodelc");
        Json g2pVocab = {{"grapheme_to_id", Json::object()}, {"id_to_phoneme", {{"5", "k"}, {"9", "æ"}, {"13", "t"}}}};
        for (char c = 'a'; c <= 'z'; ++c) g2pVocab["grapheme_to_id"][std::string(1, c)] = 20 + (c - 'a');
        FileIO::write(cache.kokoro / "g2p_vocab.json", g2pVocab.dump());
    }

    ZeziduDodManager manager() {
        return ZeziduDodManager(ZeziduDodVariant::english, std::nullopt, std::nullopt, ZeziduDodComputeUnits::cpuOnly(),
                                nullptr, g2p);
    }

    testing::G2PCache cache;
    G2PModel g2p;
};

TEST_F(ZeziduDodManagerTest, AFreshManagerSynthesizesWithoutInitializeAsUnnormalisedWav) {
    auto kokoro = manager();
    EXPECT_FALSE(kokoro.isAvailable());
    const auto wav = kokoro.synthesizeFromPhonemes("abc");
    EXPECT_TRUE(kokoro.isAvailable());
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(le32(wav, 24), 24000u);
    // Five ids (begin, a, b, c, end), two frames each, 600 samples a frame, two bytes a sample.
    const std::uint32_t dataSize = 5 * testing::framesPerToken * testing::samplesPerFrame * 2;
    EXPECT_EQ(le32(wav, 40), dataSize);
    EXPECT_EQ(le32(wav, 4), 36 + dataSize);
    ASSERT_EQ(wav.size(), 44 + dataSize);
    // The default voice's uniform 0.5 gives a tone of level 0.5, written as it is.
    std::int16_t loudest = 0;
    for (std::size_t at = 44; at < wav.size(); at += 2) {
        std::int16_t sample = 0;
        std::memcpy(&sample, wav.data() + at, 2);
        loudest = std::max<std::int16_t>(loudest, static_cast<std::int16_t>(std::abs(sample)));
    }
    EXPECT_NEAR(loudest, 16383, 200);
}

TEST_F(ZeziduDodManagerTest, FiveHundredTenScalarsPassAndFiveHundredElevenFail) {
    auto kokoro = manager();
    const auto result = kokoro.synthesizeFromPhonemesDetailed(std::string(510, 'a'));
    EXPECT_EQ(result.inputIds.size(), 512u);
    EXPECT_EQ(result.phonemes, std::string(510, 'a'));
    EXPECT_FALSE(result.normalizedText.has_value());
    const auto error = testing::errorOf([&] { kokoro.synthesizeFromPhonemes(std::string(511, 'a')); });
    EXPECT_EQ(error.errorCase(), ZeziduDodError::Case::phonemeSequenceTooLong);
    EXPECT_EQ(error.count(), 511);
}

TEST_F(ZeziduDodManagerTest, TheStyleRowFollowsTheScalarCountAndTheSpeedPassesUnchanged) {
    auto kokoro = manager();
    kokoro.setDefaultVoice("af_bella");
    // "x" is not in the vocabulary: it gives no token but counts for the row.
    const std::vector<std::pair<std::string, int>> rows{{"", 0}, {"a", 0}, {"ax", 1}, {std::string(510, 'x'), 509}};
    for (const auto& [phonemes, row] : rows) {
        const auto result = kokoro.synthesizeFromPhonemesDetailed(phonemes);
        EXPECT_NEAR(peak(result.samples), (row + 1) / 1024.0f, 2e-3f) << phonemes.size();
    }
    EXPECT_EQ(kokoro.synthesizeFromPhonemesDetailed("z", std::nullopt, 0.5f).predictedDurations[1], 20);
    EXPECT_EQ(kokoro.synthesizeFromPhonemesDetailed("z", std::nullopt, 2.0f).predictedDurations[1], 5);
    // A voice named in the call wins over the default.
    EXPECT_NEAR(peak(kokoro.synthesizeFromPhonemesDetailed("a", "af_heart").samples), 0.5f, 5e-3f);
}

TEST_F(ZeziduDodManagerTest, EnglishTextGoesThroughTheNormaliserTheLexiconAndTheVocabularyPunctuation) {
    auto kokoro = manager();
    const auto result = kokoro.synthesizeDetailed("Hello, world!");
    EXPECT_EQ(result.normalizedText, "Hello, world!");
    // "x" is dropped from the lexicon entry: it is no vocabulary symbol.
    EXPECT_EQ(result.phonemes, "həlO, wɜɹld!");
    EXPECT_EQ(kokoro.phonemes("Hello"), "həlO");
}

TEST_F(ZeziduDodManagerTest, WithoutTheLexiconFileEachCallTriesAgainAndTheNeuralModelSpeaks) {
    files.remove(kokoroRepo, "main", "us_lexicon_cache.json");
    placeG2P();
    auto kokoro = manager();
    for (int call = 0; call < 2; ++call) {
        testing::LogCapture log;
        EXPECT_EQ(kokoro.phonemes("cat"), "kæt");
        EXPECT_NE(log.release().find("falling back to BART G2P only"), std::string::npos) << call;
    }
}

TEST_F(ZeziduDodManagerTest, AnUnusableLexiconWarnsOnEveryCall) {
    files.put(kokoroRepo, "main", "us_lexicon_cache.json", R"({"lower": {}})");
    placeG2P();
    auto kokoro = manager();
    for (const std::string text : {"hello cat", "cat"}) {
        testing::LogCapture log;
        EXPECT_EQ(kokoro.phonemes(text), text == "cat" ? "kæt" : "kæt kæt");
        const std::string logged = log.release();
        EXPECT_NE(logged.find("English lexicon unavailable (Processing failed: Failed to load lexicon cache: "),
                  std::string::npos)
            << logged;
        EXPECT_NE(logged.find("); using BART G2P only"), std::string::npos);
    }
}

TEST_F(ZeziduDodManagerTest, ACustomLexiconBuildsANewPhonemizerWithoutReadingTheFileAgain) {
    auto kokoro = manager();
    EXPECT_EQ(kokoro.phonemes("hello world"), "həlO wɜɹld");
    FileIO::write(cache.kokoro / "us_lexicon_cache.json", R"({"lower": {"world": ["d"]}, "caseSensitive": {"A": ["A"]}})");
    kokoro.setEnglishCustomLexicon({{"hello", "kæt"}});
    EXPECT_EQ(kokoro.phonemes("hello world"), "kæt wɜɹld");
    // Cleanup keeps the loaded lexicon too.
    kokoro.cleanup();
    EXPECT_FALSE(kokoro.isAvailable());
    EXPECT_EQ(kokoro.phonemes("hello world"), "kæt wɜɹld");
}

TEST_F(ZeziduDodManagerTest, InitializeLoadsEverythingAndPreloadsVoices) {
    placeG2P();
    auto kokoro = manager();
    testing::LogCapture log;
    kokoro.initialize(std::set<std::string>{"af_bella"});
    // Nothing is said of an operating-system build or its neural-network library: neither is
    // this computer's.
    const std::string lines = log.release();
    EXPECT_EQ(lines.find("BNNS"), std::string::npos);
    EXPECT_EQ(lines.find("OS build"), std::string::npos);
    EXPECT_EQ(lines.find("neural-network library"), std::string::npos);
    EXPECT_TRUE(kokoro.isAvailable());
    EXPECT_TRUE(fs::exists(cache.kokoro / "us_lexicon_cache.json"));
    EXPECT_TRUE(fs::exists(cache.temp / "cache" / "aurivox" / "Models" / "kokoro-82m-coreml" / "ANE" / "af_bella.bin"));
    EXPECT_EQ(g2p.phonemize("cat"), (std::vector<std::string>{"k", "æ", "t"}));
    kokoro.cleanup();
    EXPECT_FALSE(kokoro.isAvailable());
    const auto error = testing::errorOf([&] { kokoro.initialize(std::set<std::string>{"af_nobody"}); });
    EXPECT_EQ(error.errorCase(), ZeziduDodError::Case::voiceNotFound);
    EXPECT_TRUE(kokoro.isAvailable());
}

// A stop requested while the first use downloads the repository ends the synthesis: the
// transfers under way when it came are the last (at most four run at once), nothing is left
// loaded, and the next call loads.
TEST_F(ZeziduDodManagerTest, AStopDuringTheFirstUseDownloadEndsTheSynthesis) {
    auto kokoro = manager();
    std::stop_source stop;
    files.onFile([&](const std::string&) { stop.request_stop(); });
    EXPECT_THROW(kokoro.synthesizeFromPhonemes("abc", std::nullopt, ZeziduDodConstants::defaultSpeed, stop.get_token()),
                 CancellationError);
    files.onFile({});
    EXPECT_LE(files.fileRequests().size(), 4u);
    EXPECT_FALSE(kokoro.isAvailable());
    EXPECT_FALSE(kokoro.synthesizeFromPhonemes("abc").empty());
}

// On the English text path the front end loads the store; a stop there is no missing lexicon.
TEST_F(ZeziduDodManagerTest, AStopOfTheEnglishFrontEndsLoadIsThrownAsItIs) {
    auto kokoro = manager();
    std::stop_source stop;
    files.onFile([&](const std::string&) { stop.request_stop(); });
    testing::LogCapture log;
    EXPECT_THROW(kokoro.synthesize("hello", std::nullopt, ZeziduDodConstants::defaultSpeed, stop.get_token()),
                 CancellationError);
    files.onFile({});
    EXPECT_EQ(log.release().find("English lexicon unavailable"), std::string::npos);
    EXPECT_LE(files.fileRequests().size(), 4u);
}

TEST_F(ZeziduDodManagerTest, AStopEndsASynthesisOnLoadedModelsAndKeepsThem) {
    auto kokoro = manager();
    kokoro.synthesizeFromPhonemes("abc");
    std::stop_source stop;
    stop.request_stop();
    const float speed = ZeziduDodConstants::defaultSpeed;
    EXPECT_THROW(kokoro.synthesizeFromPhonemes("abc", std::nullopt, speed, stop.get_token()), CancellationError);
    EXPECT_THROW(kokoro.synthesizeFromPhonemesDetailed("abc", "af_heart", speed, stop.get_token()), CancellationError);
    EXPECT_THROW(kokoro.synthesizeDetailed("hello", std::nullopt, speed, stop.get_token()), CancellationError);
    // A voice not yet cached is not fetched once the stop is there.
    files.resetCounts();
    EXPECT_THROW(kokoro.synthesizeFromPhonemes("abc", "af_bella", speed, stop.get_token()), CancellationError);
    EXPECT_EQ(files.requests(), 0);
    EXPECT_TRUE(kokoro.isAvailable());
    EXPECT_FALSE(kokoro.synthesizeFromPhonemes("abc", "af_bella").empty());
}

// Every text entry point of the English engine gives audio, phonemes or the engine's typed error
// for any bytes: random ones, and texts with broken UTF-8 before, inside and after markup,
// numbers and words (the neural G2P speaks the words the lexicon lacks).
TEST_F(ZeziduDodManagerTest, TextThatIsNotValidUtf8IsSpokenOrRefusedWithTheEnginesError) {
    placeG2P();
    auto kokoro = manager();
    testing::expectBrokenTextSpokenOrRefused(kokoro, 60);
    testing::BrokenTextProperty<ZeziduDodError>::check(100, [&](const std::string& text) { kokoro.synthesizeFromPhonemes(text); });
}

}  // namespace
}  // namespace aurivox
