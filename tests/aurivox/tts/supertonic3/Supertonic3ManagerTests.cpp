/*
 * Drives a speech manager from start-up through synthesis to cleanup against generated models, and
 * checks it by sample counts, durations, typed errors and how often the models ran. The fixture
 * puts a repository in a temporary cache root and blocks the network. ready() then loads the
 * manager, and the prediction counters of its model store show how many chunks reached the models.
 * These counters grow over a whole test, so a check after several calls compares a total or a
 * difference. The overlap test uses the hub fixture instead, where a local server hands out the
 * files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numeric>
#include <stop_token>
#include <string>
#include <vector>

#include "aurivox/shared/download/HFClient.h"
#include "aurivox/shared/download/LogCapture.h"
#include "aurivox/tts/supertonic3/Supertonic3Error.h"
#include "aurivox/tts/supertonic3/Supertonic3HubTest.h"
#include "aurivox/tts/supertonic3/Supertonic3Manager.h"
#include "aurivox/tts/shared/BrokenTextProperty.h"
#include "aurivox/tts/supertonic3/Supertonic3TestSupport.h"
#include "aurivox/tts/supertonic3/assets/Supertonic3ResourceDownloader.h"
#include "aurivox/tts/supertonic3/assets/Supertonic3Voice.h"
#include "platform/foundation/CancellationError.h"
#include "platform/foundation/FileIO.h"
#include "support/ScopedEnv.h"
#include "support/ThrownBy.h"
#include "support/TempDir.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using mirelo::testing::thrownBy;
using platform::coreml::MLComputeUnits;
using platform::foundation::FileIO;

// One fixed seed lets a second noise source repeat the manager's draws, which the exact sample
// comparison in OneChunkIsThatChunksSpeechWithoutSilence depends on.
constexpr std::uint32_t supertonic3ManagerSeed = 11;
// One second predicted, spoken at 1.05: 42,000 samples a chunk.
constexpr float chunkSeconds = 1.0F / 1.05F;
// Follows from the rate the silence cases imply: 0.05 s is 2,205 samples, so 44,100 a second, and
// 44,100 / 1.05 = 42,000. Change the speed or the style's one second and this number has to change
// too.
constexpr std::size_t chunkSamples = 42'000;
const Supertonic3VoiceStyle oneSecond = testing::uniformStyle(1.0F);

// The generated unicode_indexer.json: a scalar's id is its value.
std::vector<std::int64_t> identityTable() {
    // Covers the scalars 0 to 65,535, so a scalar above that range has no entry here.
    std::vector<std::int64_t> table(65'536);
    std::iota(table.begin(), table.end(), 0);
    return table;
}

// Three paragraphs: three chunks.
constexpr const char* threeParagraphs = "The first part.\n\nThe second part.\n\nThe third part.";

// Joins with single spaces and none at the ends, so the length is count * word length + count - 1:
// twelve "abcd" give 48 + 11 = 59 characters.
std::string words(std::size_t count, const std::string& word) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += (i == 0 ? "" : " ") + word;
    return text;
}

// No spaces go in, so the result is one word that cannot be cut at a word boundary. In UTF-8 each
// syllable is three bytes, so size() is not the character count.
std::string syllables(std::size_t count) {
    std::string word;
    for (std::size_t i = 0; i < count; ++i) word += "\uD55C";  // 한: three jamo once decomposed
    return word;
}

// A manager over the generated repository in the test's own cache root, read offline, with
// seeded latent noise.
class Supertonic3ManagerTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so the manager is constructed before the repository
    // is placed. That works because the files are needed only at initialize().
    Supertonic3ManagerTest() { testing::placeWholeRepository(temp / "supertonic-3"); }

    // May be called again and again in one test: a repeated initialize() keeps the loaded store,
    // so the prediction counters carry on instead of starting at zero.
    Supertonic3Manager& ready() {
        manager.initialize();
        return manager;
    }

    // Chunks the duration predictor has seen, and predictions of every model.
    std::uint64_t chunksSpoken() const { return manager.modelStore()->durationPredictor()->predictionStatistics().count; }
    // Sums over the models loaded at this moment. It needs an initialized manager, because it goes
    // through the store; a zero after a failed call therefore also shows that the failure left the
    // store in place.
    std::uint64_t predictions() const {
        std::uint64_t count = 0;
        for (const auto& model : manager.modelStore()->loadedModels()) count += model->predictionStatistics().count;
        return count;
    }

    // Declared before the manager, so the network is already blocked when the manager is built and
    // stays blocked until it has been destroyed.
    testing::OfflineHub offline;
    mirelo::testing::TempDir temp;
    Supertonic3Manager manager{temp.path(), MLComputeUnits::cpuAndGPU, Supertonic3VectorEstimator::defaultOption(),
                               testing::seededUniform(supertonic3ManagerSeed)};
};

TEST_F(Supertonic3ManagerTest, NothingIsSpokenBeforeInitialize) {
    EXPECT_FALSE(manager.isAvailable());
    EXPECT_FALSE(manager.modelStore());
    // The check comes before any work on the text: valid text, language and style still end in
    // this error.
    const auto error = thrownBy<Supertonic3Error>([&] { manager.synthesize("Hello", "en", oneSecond); });
    EXPECT_EQ(error.errorDescription(), "Supertonic3 manager has not been initialized. Call initialize() first.");
}

TEST_F(Supertonic3ManagerTest, InitializeLoadsOnceAndCleanupReleases) {
    testing::LogCapture log;
    ready();
    // Kept beyond cleanup() on purpose: the old store is asked for its models afterwards and
    // compared with the one a new initialize() creates.
    const auto store = manager.modelStore();
    const auto models = store->loadedModels();
    manager.initialize();
    const std::string logged = log.release();
    EXPECT_TRUE(manager.isAvailable());
    EXPECT_EQ(manager.modelStore(), store);
    EXPECT_EQ(store->loadedModels(), models);
    // Exactly one ready line for two initialize() calls shows that the second returned without
    // loading.
    EXPECT_EQ(testing::occurrences(logged, "Supertonic-3 ready (compute units: cpuAndGPU)"), 1) << logged;

    manager.cleanup();
    EXPECT_FALSE(manager.isAvailable());
    // cleanup() empties the store itself and does not merely drop the manager's reference, so a
    // holder of the old store sees no models either.
    EXPECT_TRUE(store->loadedModels().empty());
    EXPECT_EQ(thrownBy<Supertonic3Error>([&] { manager.synthesize("Hello", "en", oneSecond); }).errorCase(),
              Supertonic3Error::Case::notInitialized);
    // A second cleanup() on a released manager must be harmless, and the manager must still be
    // able to start again, this time with a new store.
    manager.cleanup();
    manager.initialize();
    EXPECT_TRUE(manager.isAvailable());
    EXPECT_NE(manager.modelStore(), store);
    EXPECT_EQ(manager.synthesize("Hello", "en", oneSecond, 8, 1.05F).samples.size(), chunkSamples);
}

TEST_F(Supertonic3ManagerTest, OneChunkIsThatChunksSpeechWithoutSilence) {
    const auto speech = ready().synthesize("Hello world", "en", oneSecond, 8, 1.05F, 0.05F);
    // Shares the manager's models but has its own noise source with the same seed. Its first draw
    // equals the manager's first draw only because the manager has spoken just once; an earlier
    // synthesize() call here would break the equality.
    const Supertonic3Synthesizer alone(AppLogger("test"), manager.modelStore(),
                                       Supertonic3UnicodeProcessor(identityTable()),
                                       testing::seededUniform(supertonic3ManagerSeed));
    const auto chunk = alone.infer("Hello world", "en", oneSecond, 8, 1.05F);
    // Compared bit for bit, not within a tolerance: for a single chunk the manager adds nothing,
    // although a silence of 0.05 s was asked for.
    EXPECT_EQ(speech.samples, chunk.samples);
    EXPECT_EQ(speech.duration, chunk.duration);
    EXPECT_EQ(speech.samples.size(), chunkSamples);
    EXPECT_FLOAT_EQ(speech.duration, chunkSeconds);
}

TEST_F(Supertonic3ManagerTest, ChunksAreJoinedByTheirSilence) {
    // The gap is counted in samples for one join, while the added time is in seconds for both
    // joins: 0.05 s gives 2,205 samples a join and 2 * 0.05 = 0.1 s in all.
    struct Case {
        float silence;
        std::size_t gap;
        float added;
    };
    // A silence below zero, or not a number, counts as none, for the samples and the duration.
    for (const Case c : std::vector<Case>{{0.05F, 2'205, 0.1F}, {0.0F, 0, 0.0F}, {-0.5F, 0, 0.0F}, {std::nanf(""), 0, 0.0F}}) {
        SCOPED_TRACE(c.silence);
        const auto speech = ready().synthesize(threeParagraphs, "en", oneSecond, 8, 1.05F, c.silence);
        // Asserted, not just expected, because the loop below indexes by this size. At 0.05 s it
        // is 126,000 + 4,410 = 130,410 samples.
        ASSERT_EQ(speech.samples.size(), 3 * chunkSamples + 2 * c.gap);
        EXPECT_NEAR(speech.duration, 3 * chunkSeconds + c.added, 1e-5F);
        for (std::size_t join = 0; join < 2; ++join) {
            // First sample after a chunk: 42,000 for the first join and, with a gap of 2,205,
            // 84,000 + 2,205 = 86,205 for the second.
            const std::size_t start = (join + 1) * chunkSamples + join * c.gap;
            // Speech right before and right after the gap pins its edges, so a gap that is shifted
            // or too long fails. When the gap is 0 the range in between is empty and all_of is
            // true, so these two checks carry the case.
            EXPECT_NE(speech.samples[start - 1], 0.0F);
            EXPECT_TRUE(std::all_of(speech.samples.begin() + static_cast<std::ptrdiff_t>(start),
                                    speech.samples.begin() + static_cast<std::ptrdiff_t>(start + c.gap),
                                    [](float v) { return v == 0.0F; }));
            EXPECT_NE(speech.samples[start + c.gap], 0.0F);
        }
    }
    // Four cases of three chunks each on one store, since ready() does not reload between them.
    EXPECT_EQ(chunksSpoken(), 12U);
}

TEST_F(Supertonic3ManagerTest, KoreanAndJapaneseAreCutAtFiftySevenCharacters) {
    // With a cut at 57, eleven words make 54 characters and a twelfth would make 59, so these
    // thirteen words cannot stay in one chunk; for English and German the same text does.
    const std::string sixtyFour = words(12, "abcd") + " abcd";  // 64 characters
    ASSERT_EQ(sixtyFour.size(), 64U);
    struct Case {
        std::string language;
        std::uint64_t chunks;
    };
    // Remembers the running total, so each language is judged by the difference its own call made.
    std::uint64_t spoken = 0;
    for (const auto& c : std::vector<Case>{{"en", 1}, {"de", 1}, {"ja", 2}, {"ko", 2}}) {
        ready().synthesize(sixtyFour, c.language, oneSecond, 1, 1.0F);
        EXPECT_EQ(chunksSpoken() - spoken, c.chunks) << c.language;
        spoken = chunksSpoken();
    }
}

TEST_F(Supertonic3ManagerTest, AnUnsupportedLanguageFailsAtTheFirstChunkBeforeAnyModel) {
    // The text has three chunks, yet the error arrives before the first one reaches a model, so no
    // partial speech is computed for a language that is refused.
    const auto error = thrownBy<Supertonic3Error>([&] { ready().synthesize(threeParagraphs, "zh", oneSecond); });
    EXPECT_EQ(error.errorCase(), Supertonic3Error::Case::unsupportedLanguage);
    EXPECT_EQ(error.text(), "zh");
    EXPECT_EQ(predictions(), 0U);
}

TEST_F(Supertonic3ManagerTest, TextWithoutChunksIsEmpty) {
    // Nothing at all and whitespace with line breaks end in the same error, not in empty audio.
    for (const char* text : {"", "  \n\t \n "}) {
        EXPECT_EQ(thrownBy<Supertonic3Error>([&] { ready().synthesize(text, "en", oneSecond); }).errorDescription(),
                  "Supertonic3 received empty text after normalization.");
    }
}

TEST_F(Supertonic3ManagerTest, KoreanChunksOverTheModelsPositionsAreSpokenWholeInPieces) {
    // Eight words of 57 syllables in all, each syllable three scalars once decomposed: the first
    // chunk of 55 characters would need 163 positions; it is spoken in two pieces that fit.
    const std::string text = words(7, syllables(7)) + " " + syllables(8);
    const auto speech = ready().synthesize(text, "ko", oneSecond, 1, 1.05F, 0.05F);
    // Two pieces of the first chunk and the last word. The sizes below show that pieces are joined
    // by the same silence as chunks, at two joins.
    EXPECT_EQ(chunksSpoken(), 3U);
    EXPECT_EQ(speech.samples.size(), 3 * chunkSamples + 2 * 2'205);
    EXPECT_NEAR(speech.duration, 3 * chunkSeconds + 0.1F, 1e-5F);
}

TEST_F(Supertonic3ManagerTest, AWordTooLongForTheModelsFailsBeforeAnyModel) {
    // 41 syllables: 123 jamo, a full stop and the tags make 133 scalars.
    const auto error =
        thrownBy<Supertonic3Error>([&] { ready().synthesize("\uC9E7\uC740 " + syllables(41), "ko", oneSecond); });
    // The whole text is just 44 characters, so the limit of 57 does not cut it; the scalar count
    // after decomposition is what fails. A single word is not divided further, so no split can
    // bring it under 128.
    EXPECT_EQ(error.errorDescription(), "Supertonic3 input chunk has 133 chars; max chunk length is 128.");
    // The short word in front would fit alone, but it is not spoken before the long one is
    // refused.
    EXPECT_EQ(predictions(), 0U);
}

TEST_F(Supertonic3ManagerTest, ACharacterTableThatIsNoArrayOfIntegersFailsStartUp) {
    const fs::path table = temp / "supertonic-3" / "unicode_indexer.json";
    struct Case {
        std::string json;
        std::string description;
    };
    // Entries are counted from zero: in [1, 2.5] the fraction is entry 1.
    for (const auto& c : std::vector<Case>{
             {"{}", "Supertonic3 unicode_indexer.json load failed: the table is not a JSON array"},
             {"[1, 2.5]", "Supertonic3 unicode_indexer.json load failed: entry 1 is not an integer"}}) {
        FileIO::write(table, c.json);
        // The same manager is started again after each failure. That works because a failed
        // initialize() leaves no store behind, so the next call reads the rewritten table.
        EXPECT_EQ(thrownBy<Supertonic3Error>([&] { manager.initialize(); }).errorDescription(), c.description);
        EXPECT_FALSE(manager.isAvailable());
        EXPECT_FALSE(manager.modelStore());
    }
    // Text that does not parse also arrives as the engine's own table error, not as a bare JSON
    // error.
    FileIO::write(table, "not json");
    EXPECT_EQ(thrownBy<Supertonic3Error>([&] { manager.initialize(); }).errorCase(),
              Supertonic3Error::Case::unicodeIndexerLoadFailed);
}

TEST_F(Supertonic3ManagerTest, DownloadAndCreateGivesAReadyManagerOrNone) {
    // The files are already in the cache, int8 estimator included, so this succeeds although the
    // hub is offline.
    const auto made = Supertonic3Manager::downloadAndCreate(temp.path(), MLComputeUnits::cpuOnly,
                                                            Supertonic3VectorEstimator::dynamic(Supertonic3Quantization::int8));
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->isAvailable());
    // A folder below a file: nothing can be cached there (and the hub is offline).
    FileIO::write(temp / "plain-file", "x");
    EXPECT_EQ(thrownBy<Supertonic3Error>([&] { Supertonic3Manager::downloadAndCreate(temp / "plain-file" / "cache"); })
                  .errorCase(),
              Supertonic3Error::Case::downloadFailed);
    // The default root now lies below a plain file. Unlike the explicit root above, where the
    // failure is wrapped as downloadFailed, failing to make the default root comes through as the
    // file system's own exception.
    mirelo::testing::ScopedEnv blocked{"XDG_CACHE_HOME", (temp / "plain-file").string()};
    EXPECT_THROW(Supertonic3Manager::downloadAndCreate(), fs::filesystem_error);
}

TEST_F(Supertonic3ManagerTest, UnseededNoiseDiffersFromCallToCall) {
    // No noise source is passed, so this manager uses its default one, unlike the fixture's seeded
    // manager.
    Supertonic3Manager unseeded(temp.path(), MLComputeUnits::all, Supertonic3VectorEstimator::defaultOption());
    unseeded.initialize();
    const auto first = unseeded.synthesize("Hello", "en", oneSecond, 2, 1.0F);
    const auto second = unseeded.synthesize("Hello", "en", oneSecond, 2, 1.0F);
    // The noise does not affect the length, so the sizes must agree; the inequality below is then
    // about the sample values alone.
    ASSERT_EQ(first.samples.size(), second.samples.size());
    EXPECT_NE(first.samples, second.samples);
}

TEST_F(Supertonic3ManagerTest, AStopEndsTheSpeech) {
    std::stop_source stop;
    // Requested before the call, so the outcome does not depend on timing. ready() takes no token
    // and still loads; the stop is noticed before the first prediction.
    stop.request_stop();
    EXPECT_THROW(ready().synthesize(threeParagraphs, "en", oneSecond, 8, 1.0F, 0.05F, stop.get_token()),
                 platform::foundation::CancellationError);
    EXPECT_EQ(predictions(), 0U);
}

using Supertonic3ManagerHubTest = testing::Supertonic3HubTest;

TEST_F(Supertonic3ManagerHubTest, InitializeCallsThatOverlapLoadOnce) {
    serveSupertonic3();
    Supertonic3Manager manager(models);
    // Both calls run against one manager and each may throw; an empty error means that call
    // returned normally, whether it loaded or found the work done.
    const auto [firstError, secondError] = overlappingLoads([&] { manager.initialize(); });
    EXPECT_FALSE(firstError);
    EXPECT_FALSE(secondError);
    EXPECT_TRUE(manager.isAvailable());
    const auto requests = files.fileRequests();
    // One request for the table is the proof of a single load: a second download by the
    // overlapping call would raise the count.
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "unicode_indexer.json"), 1);
    // Then the voice, and speech.
    const auto style = Supertonic3ResourceDownloader::loadVoiceStyle(Supertonic3Voice::defaultVoice(), models);
    const auto speech = manager.synthesize("Hello there.", "en", style);
    // M1's style predicts 1.5 s; spoken at 1.05.
    EXPECT_FLOAT_EQ(speech.duration, 1.5F / 1.05F);
}

// Text in every language gives audio or the engine's typed error for any bytes, broken UTF-8
// included.
TEST_F(Supertonic3ManagerTest, TextThatIsNotValidUtf8IsSpokenOrRefusedWithTheEnginesError) {
    ready();
    // Korean and Japanese take the shorter chunk limit and English the longer one, so the broken
    // text goes through both ways of cutting.
    for (const char* language : {"en", "ko", "ja", "es"}) {
        SCOPED_TRACE(language);
        testing::BrokenTextProperty<Supertonic3Error>::check(
            40, [&](const std::string& text) { manager.synthesize(text, language, oneSecond, 1, 1.0F); });
    }
}

}  // namespace
}  // namespace aurivox
