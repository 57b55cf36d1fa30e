#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "aurivox/shared/AudioWAV.h"
#include "aurivox/shared/download/LogCapture.h"
#include "aurivox/tts/pockettts/PocketTTSError.h"
#include "aurivox/tts/pockettts/PocketTtsEncoderTestModels.h"
#include "aurivox/tts/pockettts/PocketTtsManager.h"
#include "aurivox/tts/pockettts/PocketTtsStreamCases.h"
#include "aurivox/tts/pockettts/PocketTtsStreamTestPack.h"
#include "aurivox/tts/shared/BrokenTextProperty.h"
#include "platform/foundation/FileIO.h"
#include "support/ThrownBy.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using mirelo::testing::thrownBy;
using platform::foundation::FileIO;
using testing::drain;
using testing::sixWords;

constexpr const char* notInitialized = "PocketTTS model not initialized";

// Two seconds of speech-like loudness.
std::vector<float> pocketTtsManagerRecording() { return testing::steppedTone(48'000, 5); }

bool isWav(const std::string& bytes) {
    return bytes.size() > 44 && bytes.compare(0, 4, "RIFF") == 0 && bytes.compare(8, 4, "WAVE") == 0;
}

std::vector<fs::path> filesIn(const fs::path& folder) {
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    return names;
}

// A manager over the english test pack (the voice "alba" ends its speech at once); the pack's
// own store is not used.
class PocketTtsManagerTest : public ::testing::Test {
protected:
    fs::path models() const { return pack.temp.path() / "models"; }
    fs::path scratch() const {
        const fs::path folder = pack.temp.path() / "out";
        fs::create_directories(folder);
        return folder;
    }

    testing::PocketTtsStreamTestPack pack;
    PocketTtsManager manager{"alba", PocketTtsLanguage::english, models()};
};

TEST_F(PocketTtsManagerTest, BeforeInitializeEverySpeakingCallFailsAndNothingIsLoaded) {
    const PocketTtsVoiceData voice = pack.voiceEndingAt(sixWords, 100, 103);
    const fs::path existing = scratch() / "kept.wav";
    FileIO::write(existing, "earlier audio");
    const std::vector<std::function<void()>> calls = {
        [&] { manager.synthesize(sixWords); },
        [&] { manager.synthesize(sixWords, voice); },
        [&] { manager.synthesizeDetailed(sixWords); },
        [&] { manager.synthesizeStreaming(sixWords); },
        [&] { manager.synthesizeStreaming(sixWords, voice); },
        [&] { manager.makeSession(); },
        [&] { manager.makeSession(voice); },
        [&] { manager.synthesizeToFile(sixWords, existing); },
    };
    for (std::size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        const auto error = thrownBy<PocketTTSError>(calls[i]);
        EXPECT_EQ(error.errorCase(), PocketTTSError::Case::modelNotFound);
        EXPECT_EQ(error.text(), notInitialized);
    }
    EXPECT_FALSE(manager.isAvailable());
    EXPECT_FALSE(manager.modelStore().hasCondPrefill());
    // The file at the output path is never removed first.
    EXPECT_EQ(FileIO::read(existing), "earlier audio");
}

TEST_F(PocketTtsManagerTest, InitializeLoadsOnceAndCleanupOnlyClearsTheFlag) {
    testing::LogCapture log;
    manager.initialize();
    EXPECT_TRUE(manager.isAvailable());
    EXPECT_EQ(manager.language(), PocketTtsLanguage::english);
    const auto wav = manager.synthesize(sixWords);
    EXPECT_TRUE(isWav(std::string(wav.begin(), wav.end())));
    const auto detailed = manager.synthesizeDetailed(sixWords);
    EXPECT_GT(detailed.frameCount, 0);
    EXPECT_EQ(detailed.samples.size(), static_cast<std::size_t>(detailed.frameCount) * 1920U);
    const auto model = manager.modelStore().condStep();

    manager.cleanup();
    EXPECT_FALSE(manager.isAvailable());
    EXPECT_EQ(thrownBy<PocketTTSError>([&] { manager.synthesize(sixWords); }).text(), notInitialized);
    manager.initialize();
    EXPECT_TRUE(manager.isAvailable());
    // The store kept what it had loaded.
    EXPECT_EQ(manager.modelStore().condStep(), model);
    const std::string logged = log.release();
    EXPECT_EQ(testing::occurrences(logged, "PocketTtsManager initialized"), 2) << logged;
}

TEST(PocketTtsManagerLoad, AFailedInitializeLeavesItUnavailableAndIsRepeated) {
    testing::PocketTtsStreamTestPack pack;
    const fs::path elsewhere = pack.temp.path() / "elsewhere";
    PocketTtsManager manager("alba", PocketTtsLanguage::english, elsewhere);
    // Offline and with nothing cached, the pack cannot be had.
    EXPECT_ANY_THROW(manager.initialize());
    EXPECT_FALSE(manager.isAvailable());
    fs::create_directories(elsewhere);
    fs::copy(pack.temp.path() / "models" / "Models", elsewhere / "Models", fs::copy_options::recursive);
    manager.initialize();
    EXPECT_TRUE(manager.isAvailable());
    EXPECT_FALSE(manager.synthesize(sixWords).empty());
}

TEST_F(PocketTtsManagerTest, CallsWithoutAVoiceUseTheDefaultVoiceOfTheirStart) {
    manager.initialize();
    const auto session = manager.makeSession(std::nullopt, 0.7F, 4);
    manager.setDefaultVoice("nobody");
    // The session resolved its voice before the change.
    session->enqueue(sixWords);
    session->finish();
    const auto spoken = drain(*session->frames());
    EXPECT_EQ(spoken.error, std::nullopt);
    EXPECT_FALSE(spoken.frames.empty());
    // Later calls look for the new default, which the pack does not have.
    EXPECT_ANY_THROW(manager.synthesize(sixWords));
    EXPECT_ANY_THROW(manager.synthesizeStreaming(sixWords));
    EXPECT_FALSE(manager.synthesize(sixWords, std::string("alba")).empty());
    manager.setDefaultVoice("alba");
    EXPECT_FALSE(drain(*manager.synthesizeStreaming(sixWords)).frames.empty());
}

TEST_F(PocketTtsManagerTest, SynthesizeToFileReplacesTheFileOnlyWithACompleteOne) {
    const fs::path folder = scratch();
    const fs::path output = folder / "speech.wav";
    FileIO::write(output, "earlier audio");
    manager.initialize();

    // A failure leaves the earlier file as it was, and nothing beside it.
    EXPECT_ANY_THROW(manager.synthesizeToFile(sixWords, output, std::string("nobody")));
    EXPECT_EQ(FileIO::read(output), "earlier audio");
    EXPECT_EQ(filesIn(folder), std::vector<fs::path>{"speech.wav"});

    testing::LogCapture log;
    manager.synthesizeToFile(sixWords, output);
    EXPECT_TRUE(isWav(FileIO::read(output)));
    EXPECT_EQ(filesIn(folder), std::vector<fs::path>{"speech.wav"});
    const std::string logged = log.release();
    EXPECT_NE(logged.find("Saved synthesized audio to: speech.wav"), std::string::npos) << logged;

    // A folder that does not exist cannot take the file.
    EXPECT_ANY_THROW(manager.synthesizeToFile(sixWords, folder / "missing" / "speech.wav"));
}

// Cloning needs no initialize(): the shared encoder is found in the cache; before a load the
// store knows no pack folder, so no projection applies and cloning reads as unavailable.
TEST_F(PocketTtsManagerTest, VoicesAreClonedSavedAndLoadedWithoutInitialize) {
    const fs::path encoder = models() / "Models" / "pocket-tts" / "mimi_encoderv2.mlmodelc";
    fs::copy(testing::pocketTtsEncoder("mimi_encoderv2"), encoder, fs::copy_options::recursive);
    EXPECT_FALSE(manager.isVoiceCloningAvailable());

    const auto cloned = manager.cloneVoice(pocketTtsManagerRecording());
    EXPECT_EQ(cloned.promptLength, 25);
    EXPECT_EQ(cloned.audioPrompt.size(), 25U * 1024U);

    const fs::path folder = scratch();
    const auto audio = AudioWAV::data(pocketTtsManagerRecording(), 24'000, false);
    FileIO::write(folder / "me.wav", std::string(audio.begin(), audio.end()));
    const auto fromFile = manager.cloneVoiceToFile(folder / "me.wav", folder / "me.voice");
    EXPECT_EQ(manager.loadClonedVoice(folder / "me.voice").audioPrompt, fromFile.audioPrompt);
    manager.saveClonedVoice(cloned, folder / "again.voice");
    EXPECT_EQ(manager.loadClonedVoice(folder / "again.voice").audioPrompt, cloned.audioPrompt);
    EXPECT_ANY_THROW(manager.cloneVoiceToFile(folder / "me.wav", folder / "missing" / "me.voice"));

    manager.initialize();
    EXPECT_TRUE(manager.isVoiceCloningAvailable());
    // A cloned voice speaks through every entry that takes voice data.
    EXPECT_FALSE(manager.synthesize(sixWords, cloned).empty());
    EXPECT_FALSE(drain(*manager.synthesizeStreaming(sixWords, cloned)).frames.empty());
    const auto session = manager.makeSession(cloned, 0.7F, 1);
    session->enqueue(sixWords);
    session->finish();
    EXPECT_EQ(drain(*session->frames()).error, std::nullopt);
}

// Two managers of different languages work side by side, each on the models of its own store.
TEST_F(PocketTtsManagerTest, ManagersOfTwoLanguagesSpeakAtTheSameTime) {
    const fs::path repo = models() / "Models" / "pocket-tts";
    fs::copy(repo / PocketTtsLanguage(PocketTtsLanguage::english).repoSubdirectory(),
             repo / PocketTtsLanguage(PocketTtsLanguage::german).repoSubdirectory(), fs::copy_options::recursive);
    PocketTtsManager german("alba", PocketTtsLanguage::german, models());
    manager.initialize();
    german.initialize();
    EXPECT_NE(manager.modelStore().flowlmStep(), german.modelStore().flowlmStep());
    std::vector<std::uint8_t> english;
    std::vector<std::uint8_t> spokenGerman;
    std::thread other([&] { spokenGerman = german.synthesize("eins zwei drei vier fünf sechs"); });
    english = manager.synthesize(sixWords);
    other.join();
    EXPECT_FALSE(english.empty());
    EXPECT_FALSE(spokenGerman.empty());
}

// Every text entry point (whole utterances, streams, sessions) gives audio or the engine's typed
// error for any bytes, broken UTF-8 included (a few texts, whole: the text preparation's own
// test takes many).
TEST_F(PocketTtsManagerTest, TextThatIsNotValidUtf8IsSpokenOrRefusedWithTheEnginesError) {
    manager.initialize();
    testing::BrokenTextProperty<PocketTTSError>::check(10, [&](const std::string& text) {
        manager.synthesizeDetailed(text);
        drain(*manager.synthesizeStreaming(text));
        const auto session = manager.makeSession(std::nullopt, 0.7F, 4);
        session->enqueue(text);
        session->finish();
        drain(*session->frames());
    });
}

}  // namespace
}  // namespace aurivox
