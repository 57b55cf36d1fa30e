/*
 * Drives PlivetManager through its whole life: initialize, synthesis from text or phonemes,
 * cleanup, and initialize again. Text passes through the English front end to phonemes, which are
 * cut into chunks, spoken one by one and joined with silence. Expected audio mostly comes from the
 * manager itself, by speaking the chunks separately with the seeds they should get and joining
 * them by hand. This works because equal ids, settings and seed give identical samples, so vectors
 * are compared exactly. The fixture is offline, and tests that download switch that off first.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "aurivox/shared/download/HFClient.h"
#include "aurivox/shared/download/LogCapture.h"
#include "aurivox/tts/g2p/G2PModel.h"
#include "aurivox/tts/plivet/PlivetError.h"
#include "aurivox/tts/plivet/PlivetManager.h"
#include "aurivox/tts/shared/BrokenTextProperty.h"
#include "aurivox/tts/plivet/PlivetTestSupport.h"
#include "aurivox/tts/plivet/pipeline/PlivetGaussianNoise.h"
#include "aurivox/tts/styletts2/EnglishFrontEndCache.h"
#include "support/ThrownBy.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using mirelo::testing::thrownBy;
using platform::coreml::MLComputeUnits;
using Audio = std::vector<float>;

// "¡" is a symbol of one frame (id 7) that is neither white space nor a chunk boundary, so a
// phoneme string of 2 + 239 characters is cut after its second character.
std::string filler(int count) {
    // Counts characters, not bytes: each one takes two bytes in UTF-8, so filler(239) is 478 bytes
    // long.
    std::string out;
    for (int i = 0; i < count; ++i) out += "\u00a1";
    return out;
}

// Builds the expected result of a two-chunk utterance: the first audio, the pause as zero samples,
// then the second audio. An empty `first` leaves a leading pause.
Audio joined(const Audio& first, std::size_t zeros, const Audio& second) {
    Audio out = first;
    out.insert(out.end(), zeros, 0.0f);
    out.insert(out.end(), second.begin(), second.end());
    return out;
}

// The micro stand-ins in <models>, the English front end in the test's synthesis cache, the hub
// offline.
class PlivetManagerTest : public testing::PlivetHubTest {
protected:
    // The base is set up before its folders are filled. Offline mode makes a missing file show up
    // as an error instead of being fetched quietly.
    void SetUp() override {
        PlivetHubTest::SetUp();
        testing::placePlivetModels(models / "plivet-v2-coreml" / "micro", "micro");
        frontEnd.placeG2P();
        frontEnd.placeLexicon();
        HFClient::setOfflineMode(true);
    }

    // Initializes on demand, so that a test can first look at the manager before it is loaded or
    // remove files that loading needs.
    PlivetManager& ready() {
        manager.initialize();
        return manager;
    }

    testing::EnglishFrontEndCache frontEnd;
    G2PModel g2p;
    // Members are constructed in declaration order, so `g2p` has to stand above the manager that
    // receives it.
    PlivetManager manager{PlivetVariant::micro, models, MLComputeUnits::all, 0.667f, 1.0f, g2p};
};

TEST_F(PlivetManagerTest, SynthesisNeedsInitializeAndCleanupUndoesIt) {
    EXPECT_EQ(PlivetManager::sampleRate(), 24000);
    const std::string text = "Plivet backend is not initialized; call initialize() first.";
    EXPECT_FALSE(manager.isAvailable());
    // Both entry points check for readiness before they look at their input, and report the same
    // text.
    EXPECT_EQ(thrownBy<PlivetError>([&] { manager.synthesize("hello", 1); }).what(), text);
    EXPECT_EQ(thrownBy<PlivetError>([&] { manager.synthesizeIpa("ba", 1); }).what(), text);
    testing::LogCapture log;
    ready();
    const std::string lines = log.release();
    EXPECT_NE(lines.find("Plivet micro ready \u2014 lexicon 4 entries, compute all"), std::string::npos) << lines;
    EXPECT_TRUE(manager.isAvailable());
    EXPECT_FALSE(manager.synthesizeIpa("ba", 1).empty());
    manager.cleanup();
    EXPECT_FALSE(manager.isAvailable());
    EXPECT_EQ(thrownBy<PlivetError>([&] { manager.synthesizeIpa("ba", 1); }).errorCase(),
              PlivetError::Case::notInitialized);
    // Cleanup is not final: the same manager can be initialized again and then speaks text, so the
    // front end is back as well.
    ready();
    EXPECT_FALSE(manager.synthesize("hello", 1).empty());
}

TEST_F(PlivetManagerTest, OneChunkIsItsOwnAudioAndTextGoesThroughTheFrontEnd) {
    ready();
    // A second store over the same folder gives a synthesizer outside the manager, so the
    // manager's audio can be checked against plain ids.
    auto store = std::make_shared<PlivetModelStore>(PlivetVariant::micro, models, MLComputeUnits::all);
    store->loadIfNeeded();
    const PlivetSynthesizer synthesizer(store, PlivetVariant::micro);
    // "bab" is the ids 44, 43, 44 with blanks around them; no silence before or after.
    EXPECT_EQ(manager.synthesizeIpa("  bab ", 3), synthesizer.synthesize({0, 44, 0, 43, 0, 44, 0}, 0.667f, 1.0f, 3));
    // Both sides use seed 3, so equal audio shows that the front end turned "hello" into exactly
    // these phonemes.
    EXPECT_EQ(manager.synthesize("hello", 3), manager.synthesizeIpa("həloʊ", 3));
    // An underscore is the blank's id.
    EXPECT_EQ(manager.synthesizeIpa("a_b", 3), manager.synthesizeIpa("ab", 3));
}

TEST_F(PlivetManagerTest, ChunksAreJoinedByThePauseOfThePreviousChunksLastCharacter) {
    ready();
    const std::string rest = filler(239);
    // Pauses are in samples at 24,000 per second: 6720 is 280 ms, 5280 is 220 ms and 1920 is 80
    // ms.
    const std::vector<std::pair<std::string, std::size_t>> cases = {{"a?", 6720}, {"a\u2026", 1920}, {"a.", 5280}};
    for (const auto& [first, pause] : cases) {
        // The second chunk gets the next seed, 12 after 11. If both chunks shared one seed, the
        // comparison would fail.
        const Audio expected = joined(manager.synthesizeIpa(first, 11), pause, manager.synthesizeIpa(rest, 12));
        EXPECT_EQ(manager.synthesizeIpa(first + rest, 11), expected) << first;
    }
    // White space at the end is passed over, so "a? \t" still pauses like "a?". A last character
    // without a pause of its own, or an empty chunk, gives 1920.
    const std::vector<std::pair<std::string, std::size_t>> pauses = {
        {"a?", 6720}, {"a!", 5760}, {"a.", 5280}, {"a;", 3840}, {"a:", 3120}, {"a,", 2160},
        {"a\u2014", 1920}, {"a \t", 1920}, {"a? \t", 6720}, {"", 1920}};
    for (const auto& [chunk, samples] : pauses) EXPECT_EQ(PlivetManager::pauseSamples(chunk), samples) << chunk;
}

TEST_F(PlivetManagerTest, AFirstChunkOfUnknownSymbolsIsSkippedButItsPauseStays) {
    ready();
    const std::string rest = filler(239);
    // "1234" holds no known symbol and yields no audio, yet it still uses up seed 20. The rest
    // therefore speaks with 21, after 1920 zero samples.
    EXPECT_EQ(manager.synthesizeIpa("1234 " + rest, 20), joined({}, 1920, manager.synthesizeIpa(rest, 21)));
}

TEST_F(PlivetManagerTest, TheSeedAfterTheLargestWrapsToZeroTheConstant) {
    ready();
    const std::string rest = filler(239);
    constexpr std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
    // Adding one to the largest 64-bit seed gives 0, and the noise source replaces 0 by `gamma`.
    // Naming the constant here checks both steps at once.
    const Audio expected =
        joined(manager.synthesizeIpa("a?", largest), 6720, manager.synthesizeIpa(rest, PlivetGaussianNoise::gamma));
    EXPECT_EQ(manager.synthesizeIpa("a?" + rest, largest), expected);
}

TEST_F(PlivetManagerTest, NothingToSayFailsWithItsReason) {
    ready();
    // Input that is empty or only white space is refused before synthesis, while "1234" below
    // passes that check and fails later because no chunk gave audio. Hence the two reasons.
    for (const char* empty : {"", "  \n\t "}) {
        EXPECT_STREQ(thrownBy<PlivetError>([&] { manager.synthesizeIpa(empty, 1); }).what(),
                     "Plivet input processing failed: no speakable phonemes in input");
    }
    EXPECT_STREQ(thrownBy<PlivetError>([&] { manager.synthesizeIpa("1234", 1); }).what(),
                 "Plivet input processing failed: synthesis produced no audio");
}

TEST_F(PlivetManagerTest, AFrontEndFailureLeavesInitializeSuccessfulAndPhonemesWorking) {
    // Must come before ready(), which reads these assets; offline, they cannot be fetched again.
    fs::remove_all(frontEnd.kokoro);
    testing::LogCapture log;
    ready();
    const std::string lines = log.release();
    EXPECT_NE(lines.find("[Aurivox.PlivetManager] English frontend load failed (StyleTTS2 download failed: kokoro G2P "
                         "assets: "),
              std::string::npos)
        << lines;
    // The log points to the phoneme entry, which stays usable because it needs no front end.
    EXPECT_NE(lines.find("); text synthesis unavailable, use synthesize(ipa:). Detail: "), std::string::npos);
    EXPECT_TRUE(manager.isAvailable());
    EXPECT_FALSE(manager.synthesizeIpa("ba", 1).empty());
    // Without the G2P model nothing resolves a word; punctuation does.
    const auto error = thrownBy<PlivetError>([&] { manager.synthesize("hello", 1); });
    EXPECT_EQ(error.errorCase(), PlivetError::Case::phonemizationFailed);
    EXPECT_STREQ(error.what(),
                 "Plivet phonemization failed: StyleTTS2 phonemization failed: no words resolved by lexicon or G2P "
                 "(input='hello')");
    // With a full stop the call succeeds. Its audio equals that of "hello .": the unresolved
    // word's own letters, then the stop set apart by a space.
    EXPECT_EQ(manager.synthesize("hello.", 1), manager.synthesizeIpa("hello .", 1));
}

TEST_F(PlivetManagerTest, MissingModelsEndInitializeWithTheStoresError) {
    // One missing bucket makes the cache incomplete, so the store turns to the download, which
    // fails offline. That is why the case is downloadFailed and not modelFileNotFound.
    fs::remove_all(models / "plivet-v2-coreml" / "micro" / "synthesizer_f768.mlmodelc");
    const auto error = thrownBy<PlivetError>([&] { manager.initialize(); });
    EXPECT_EQ(error.errorCase(), PlivetError::Case::downloadFailed);
    EXPECT_FALSE(manager.isAvailable());
}

TEST_F(PlivetManagerTest, OverlappingInitializeCallsLoadOnce) {
    HFClient::setOfflineMode(false);
    servePlivet();
    // An empty folder and the other variant make sure that both calls start with nothing on disk
    // to reuse.
    PlivetManager fresh(PlivetVariant::nano, temp / "fresh", MLComputeUnits::all, 0.667f, 1.0f, g2p);
    const auto [first, second] = overlappingLoads([&] { fresh.initialize(); });
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    int encoders = 0;
    // Counts a single file of the encoder folder, so one full download adds exactly one, however
    // many files the repository has.
    for (const auto& path : files.fileRequests()) encoders += path.find("nano/encoder.mlmodelc/model.onnx") != std::string::npos;
    EXPECT_EQ(encoders, 1);
    EXPECT_TRUE(fresh.isAvailable());
    EXPECT_FALSE(fresh.synthesize("hello", 1).empty());
}

TEST_F(PlivetManagerTest, DownloadAndCreateFetchesIntoTheFolder) {
    HFClient::setOfflineMode(false);
    servePlivet();
    // The returned manager is already initialized; no call to initialize() is needed.
    const auto created = PlivetManager::downloadAndCreate(PlivetVariant::nano, temp / "elsewhere");
    EXPECT_TRUE(created->isAvailable());
    EXPECT_TRUE(fs::exists(temp / "elsewhere" / "plivet-v2-coreml" / "nano" / "encoder.mlmodelc"));
}

// Text and IPA give audio or the engine's typed error for any bytes, broken UTF-8 included.
TEST_F(PlivetManagerTest, TextThatIsNotValidUtf8IsSpokenOrRefusedWithTheEnginesError) {
    ready();
    testing::BrokenTextProperty<PlivetError>::check(60, [&](const std::string& text) {
        manager.synthesize(text, 1);
        manager.synthesizeIpa(text, 1);
    });
}

}  // namespace
}  // namespace aurivox
