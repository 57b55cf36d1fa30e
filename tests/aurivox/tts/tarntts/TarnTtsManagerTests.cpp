/*
 * Takes a manager through its whole life: refused before initialization, loaded, used for
 * synthesis, cleaned up and loaded again. Speech can be requested from text, phonemes or token
 * ids, and the tests compare samples to show that the three levels meet in the same synthesis. One
 * fixture reads a copy of generated models with the hub offline, while the other serves the same
 * models from a test hub to cover cancelled and overlapping loads. The prompt recordings are made
 * once and shared by both.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "aurivox/shared/AudioConverter.h"
#include "aurivox/shared/download/LogCapture.h"
#include "aurivox/shared/download/ModelHub.h"
#include "aurivox/shared/download/RepositoryHubTest.h"
#include "aurivox/tts/tarntts/TarnTtsError.h"
#include "aurivox/tts/tarntts/TarnTtsManager.h"
#include "aurivox/tts/shared/BrokenTextProperty.h"
#include "aurivox/tts/tarntts/TarnTtsSynthesizer.h"
#include "aurivox/tts/tarntts/TarnTtsTestSupport.h"
#include "platform/foundation/CancellationError.h"
#include "platform/foundation/FileIO.h"
#include "support/AudioTools.h"
#include "support/TempDir.h"
#include "support/ThrownBy.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using mirelo::testing::thrownBy;
namespace AudioTools = mirelo::testing::AudioTools;
using TarnTtsManagerCase = TarnTtsError::Case;

// Phonemes of the test vocabulary ("tokens.txt" of the generated models).
constexpr const char* helloPhonemes = "h\u0259l\u02C8o\u028A w\u02C8\u028Cld";
constexpr const char* promptPhonemes = "h\u02C8\u025Bl\u0259 \u00F0\u02C8\u025B\u0259";

// The prompt recordings: espeak-ng's speech at 24 kHz mono, and the same at 44.1 kHz stereo.
class TarnTtsPrompts {
public:
    // The order matters: sox reads the mono file to make the stereo one, so both hold the same
    // speech.
    TarnTtsPrompts() {
        AudioTools::speak(mono, "Hello there.", "en", 24000);
        AudioTools::run("sox " + AudioTools::quoted(mono) + " -r 44100 -c 2 " + AudioTools::quoted(stereo));
    }

    // Declared before the two paths because members are initialized in declaration order and both
    // paths are built from it.
    mirelo::testing::TempDir folder;
    const fs::path mono = folder / "prompt-24k-mono.wav";
    const fs::path stereo = folder / "prompt-44k-stereo.wav";
};

// The function-local static runs the speech tools on the first call only; later calls, from any
// test, get the same recordings.
const TarnTtsPrompts& prompts() {
    static const TarnTtsPrompts made;
    return made;
}

// A manager over a copy of the generated model folder, read offline.
class TarnTtsManagerTest : public ::testing::Test {
protected:
    // The members are initialized before this body runs, so the manager is constructed over a
    // folder that has no models yet. That works because the files are needed only once a test
    // calls `initialize()`.
    TarnTtsManagerTest() { testing::placeTarnTtsModels(temp / "models"); }
    // Offline mode is set on the ModelHub class, not on the manager, so it would outlast this
    // fixture. `TearDown` has to switch it off, or the hub tests in the same process could inherit
    // it.
    void SetUp() override { ModelHub::setOfflineMode(true); }
    void TearDown() override { ModelHub::setOfflineMode(false); }

    // Returns the fixture's own manager, so a test may ignore the result and go on using
    // `manager`.
    TarnTtsManager& ready() {
        manager.initialize();
        return manager;
    }

    TarnTtsError failure(const std::function<void()>& work) { return thrownBy<TarnTtsError>(work); }

    // A synthesis at each of the three entry levels: text, phonemes, token ids.
    std::vector<std::function<void()>> entryLevels(const fs::path& promptAudio) {
        // The path is captured by value and stays valid after the argument is gone. `this` is
        // captured as a pointer, so the closures must not outlive the fixture. They return
        // nothing, as they are meant for calls that throw.
        return {
            [this, promptAudio] { manager.synthesize("Hello", promptAudio, "Hi"); },
            [this, promptAudio] { manager.synthesizePhonemes(helloPhonemes, promptAudio, promptPhonemes); },
            [this, promptAudio] { manager.synthesizeTokenIds({10}, promptAudio, {11}); },
        };
    }

    // Must stay above `manager`, which is built from this path. Destruction runs in reverse, so
    // the manager also goes before its folder.
    mirelo::testing::TempDir temp;
    TarnTtsManager manager{temp / "models", "gpu"};
    const fs::path prompt = prompts().stereo;
};

TEST_F(TarnTtsManagerTest, NothingIsSpokenBeforeInitialize) {
    EXPECT_FALSE(manager.isAvailable());
    EXPECT_FALSE(manager.modelStore());
    // The file does not exist, so reading the prompt first would give invalidPromptAudio instead
    // of notInitialized.
    const fs::path missing = temp / "absent.wav";
    // The readiness checks come before the prompt is read.
    for (const auto& work : entryLevels(missing)) {
        const auto error = failure(work);
        EXPECT_EQ(error.errorCase(), TarnTtsManagerCase::notInitialized);
        EXPECT_EQ(std::string(error.what()), "TarnTTS is not initialized. Call initialize() first.");
    }
    // The store is looked for before the converter is made.
    EXPECT_FALSE(manager.g2p());
}

TEST_F(TarnTtsManagerTest, InitializeLoadsOnceCleanupReleasesAndTheConverterStays) {
    // Capture starts before the first load and ends after the second call, so a single "ready"
    // line shows that the repeated call loaded nothing.
    testing::LogCapture log;
    ready();
    const auto store = manager.modelStore();
    ASSERT_TRUE(store);
    manager.initialize();
    const std::string logged = log.release();
    EXPECT_TRUE(manager.isAvailable());
    // The very same store object, not merely an equal one.
    EXPECT_EQ(manager.modelStore(), store);
    EXPECT_EQ(testing::occurrences(logged, "TarnTTS ready (variant: gpu)"), 1) << logged;

    // Phonemes make no converter; the first text does.
    manager.synthesizePhonemes(helloPhonemes, prompt, promptPhonemes);
    EXPECT_FALSE(manager.g2p());
    const auto spoken = manager.synthesize("Hello world.", prompt, "Hello there.");
    EXPECT_EQ(spoken.sampleRate, 48'000);
    EXPECT_GT(spoken.generatedFrames, 0);
    EXPECT_FALSE(spoken.samples.empty());
    const auto g2p = manager.g2p();
    ASSERT_TRUE(g2p);

    manager.cleanup();
    EXPECT_FALSE(manager.isAvailable());
    EXPECT_FALSE(manager.modelStore());
    // The test still holds the old store, so this shows that cleanup empties the store itself and
    // does not just drop the manager's pointer to it.
    EXPECT_THROW(store->textEncoder(), TarnTtsError);
    for (const auto& work : entryLevels(prompt)) {
        EXPECT_EQ(failure(work).errorCase(), TarnTtsManagerCase::notInitialized);
    }
    // Cleanup releases the models but keeps the converter, so the next text need not build it
    // again.
    EXPECT_EQ(manager.g2p(), g2p);
    // A second cleanup in a row must be accepted.
    manager.cleanup();

    manager.initialize();
    EXPECT_TRUE(manager.isAvailable());
    // `store` keeps the old object alive, so the new one cannot have the same address by chance
    // and the comparison is meaningful.
    EXPECT_NE(manager.modelStore(), store);
    const auto again = manager.synthesize("Hello world.", prompt, "Hello there.");
    // Speed and seed are left at their defaults in both calls, so a reload must reproduce the
    // samples exactly.
    EXPECT_EQ(again.samples, spoken.samples);
    EXPECT_EQ(manager.g2p(), g2p);
}

TEST_F(TarnTtsManagerTest, TextIsSpokenThroughTheEnglishFrontEnd) {
    ready();
    // A converter and a tokenizer used outside the manager, to repeat by hand the steps it takes
    // from text to phonemes to ids.
    const TarnTtsG2p g2p;
    const TarnTtsTokenizer tokenizer = manager.modelStore()->tokenizer();
    const std::string text = "Dr. Lane paid $2.50 for 3 books.";
    const std::string transcript = "Hello there.";
    // Speed 1.1 and seed 7 differ from the defaults of 1.0 and 42, so a level that failed to pass
    // them on would give different samples.
    const auto viaText = manager.synthesize(text, prompt, transcript, 1.1F, 7);
    const auto viaIds = manager.synthesizeTokenIds(tokenizer.tokenIds(g2p.phonemize(text)), prompt,
                                                   tokenizer.tokenIds(g2p.phonemize(transcript)), 1.1F, 7);
    EXPECT_EQ(viaText.samples, viaIds.samples);
    EXPECT_EQ(viaText.generatedFrames, viaIds.generatedFrames);
    const auto viaPhonemes =
        manager.synthesizePhonemes(g2p.phonemize(text), prompt, g2p.phonemize(transcript), 1.1F, 7);
    EXPECT_EQ(viaPhonemes.samples, viaText.samples);
}

TEST_F(TarnTtsManagerTest, APromptAt44kStereoIsReadAsOneChannelAt24k) {
    ready();
    // The synthesizer itself, fed what the package's converter makes of the file at 24 kHz.
    const auto samples = AudioConverter(24'000.0).resampleAudioFile(prompt.string());
    // Empty samples would make the comparison below pointless, so the test stops here.
    ASSERT_FALSE(samples.empty());
    const TarnTtsSynthesizer synthesizer(AppLogger("TarnTtsSynthesizer"), manager.modelStore());
    // The synthesizer takes the prompt's ids first and the text's second; the manager takes them
    // the other way round, with the prompt file between. Here {11, 12, 13} is the prompt and {14,
    // 15} the text in both calls.
    const auto direct = synthesizer.synthesize({11, 12, 13}, {14, 15}, samples, 1.0F, 3);
    const auto managed = manager.synthesizeTokenIds({14, 15}, prompt, {11, 12, 13}, 1.0F, 3);
    EXPECT_EQ(managed.samples, direct.samples);
    EXPECT_EQ(managed.promptFrames, direct.promptFrames);
    // As many prompt frames as the recording made at 24 kHz mono gives, give or take the edge.
    const auto fromMono = manager.synthesizeTokenIds({14, 15}, prompts().mono, {11, 12, 13}, 1.0F, 3);
    EXPECT_NEAR(static_cast<double>(managed.promptFrames), static_cast<double>(fromMono.promptFrames), 1.0);
    const double seconds = AudioTools::probeDuration(prompts().mono);
    // 24,000 / 256 = 93.75 frames a second, so a two-second prompt gives about 187. Reading the
    // 44.1 kHz file without resampling would give roughly 1.8 times as many.
    EXPECT_NEAR(static_cast<double>(managed.promptFrames), seconds * 24'000 / 256, 2.0);
}

TEST_F(TarnTtsManagerTest, PromptsAndIdsThatCannotBeSpokenAreRefused) {
    ready();
    const fs::path missing = temp / "no such prompt.wav";
    // Only the start of the message is fixed. What follows the last colon is the loader's own
    // reason, so the test asks only that it is not empty.
    const std::string unreadable = "TarnTTS prompt audio invalid: cannot load " + missing.string() + ": ";
    for (const auto& work : entryLevels(missing)) {
        const auto error = failure(work);
        EXPECT_EQ(error.errorCase(), TarnTtsManagerCase::invalidPromptAudio);
        const std::string what = error.what();
        EXPECT_EQ(what.substr(0, unreadable.size()), unreadable);
        EXPECT_GT(what.size(), unreadable.size());
    }
    // A file that is no audio fails the same way.
    platform::foundation::FileIO::write(temp / "text.wav", "not audio");
    EXPECT_EQ(failure([&] { manager.synthesizeTokenIds({10}, temp / "text.wav", {11}); }).errorCase(),
              TarnTtsManagerCase::invalidPromptAudio);

    const std::string noPrompt = "TarnTTS tokenizer failure: prompt produced no tokens";
    const std::string noText = "TarnTTS tokenizer failure: text produced no tokens";
    // An empty prompt list and an empty text list give different messages, so the caller learns
    // which side has to change.
    EXPECT_EQ(std::string(failure([&] { manager.synthesizeTokenIds({10}, prompt, {}); }).what()), noPrompt);
    EXPECT_EQ(std::string(failure([&] { manager.synthesizeTokenIds({}, prompt, {11}); }).what()), noText);
    // Phoneme strings of characters outside the vocabulary ("ɡ", "ɹ", digits) leave no ids.
    EXPECT_EQ(std::string(failure([&] { manager.synthesizePhonemes("\u0261\u027942", prompt, promptPhonemes); })
                              .what()),
              "TarnTTS tokenizer failure: text produced no tokens");
    // The same check for the prompt: its phonemes all drop out, and the message names the prompt.
    EXPECT_EQ(std::string(failure([&] { manager.synthesizePhonemes(helloPhonemes, prompt, "\u0261\u0261"); }).what()),
              noPrompt);
    // Text without words or marks phonemises to nothing.
    EXPECT_EQ(std::string(failure([&] { manager.synthesize("  ", prompt, "Hello there."); }).what()), noText);
}

TEST_F(TarnTtsManagerTest, DownloadAndCreateGivesAReadyManagerOrNone) {
    // The hub is offline here, yet the call succeeds because the fixture has already placed the
    // models in this folder.
    const auto made = TarnTtsManager::downloadAndCreate(temp / "models", "gpu");
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->isAvailable());
    EXPECT_EQ(made->variant(), "gpu");
    EXPECT_EQ(made->directory(), temp / "models");
    // An empty cache while the hub is offline.
    const auto error = failure([&] { TarnTtsManager::downloadAndCreate(temp / "empty", "gpu"); });
    EXPECT_EQ(error.errorCase(), TarnTtsManagerCase::downloadFailed);
}

// The hub serving the generated model folder as "Orvella/tarntts-coreml".
class TarnTtsManagerHubTest : public testing::RepositoryHubTest {
protected:
    void SetUp() override {
        RepositoryHubTest::SetUp();
        const fs::path source = testing::tarnTtsModels();
        for (const auto& item : fs::recursive_directory_iterator(source)) {
            // Directories are skipped, as they have no content to serve; their names survive in
            // the relative paths of the files below them.
            if (!item.is_regular_file()) continue;
            // The path is taken relative to the model folder and written with forward slashes, so
            // nested files keep the names a repository would list.
            files.put("Orvella/tarntts-coreml", "main", item.path().lexically_relative(source).generic_string(),
                      platform::foundation::FileIO::read(item.path()));
        }
    }
};

TEST_F(TarnTtsManagerHubTest, AStoppedInitializeLeavesTheManagerUnready) {
    TarnTtsManager manager(models, "gpu");
    std::stop_source stop;
    // Stop is requested before the call, so the outcome does not depend on timing.
    stop.request_stop();
    EXPECT_THROW(manager.initialize({}, stop.get_token()), platform::foundation::CancellationError);
    EXPECT_FALSE(manager.isAvailable());
    EXPECT_FALSE(manager.modelStore());
    // The cancelled attempt must leave nothing behind that blocks a later one on the same manager.
    manager.initialize();
    EXPECT_TRUE(manager.isAvailable());
}

TEST_F(TarnTtsManagerHubTest, InitializeCallsThatOverlapFetchOnce) {
    TarnTtsManager manager(models, "gpu");
    // Both calls go to one manager and both must succeed: the later one shares the load instead of
    // failing or starting its own.
    const auto [firstError, secondError] = overlappingLoads([&] { manager.initialize(recordProgress()); });
    EXPECT_FALSE(firstError);
    EXPECT_FALSE(secondError);
    EXPECT_TRUE(manager.isAvailable());
    const auto requests = files.fileRequests();
    // Every load needs this file, so a second fetch would show up as a count of 2.
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "tokens.txt"), 1);
    EXPECT_FALSE(progress.empty());
    EXPECT_EQ(manager.synthesizeTokenIds({14, 15}, prompts().stereo, {11, 12, 13}).sampleRate, 48'000);
}

// Text and phonemes, for the target and the prompt's transcript alike, give audio or the
// engine's typed error for any bytes, broken UTF-8 included.
TEST_F(TarnTtsManagerTest, TextThatIsNotValidUtf8IsSpokenOrRefusedWithTheEnginesError) {
    ready();
    // Hides the fixture's stereo `prompt` with the 24 kHz mono recording, which already has the
    // rate and channel count the engine uses.
    const fs::path prompt = prompts().mono;
    testing::BrokenTextProperty<TarnTtsError>::check(40, [&](const std::string& text) {
        manager.synthesize(text, prompt, "Hello there.");
        manager.synthesize("Hello world.", prompt, text);
        manager.synthesizePhonemes(text, prompt, promptPhonemes);
    });
}

}  // namespace
}  // namespace aurivox
