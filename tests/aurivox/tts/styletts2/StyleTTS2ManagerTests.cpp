/*
 * Exercises the manager from initialize to cleanup with models on disk, comparing its entry points
 * with one another instead of with stored audio. Text becomes phonemes, phonemes become token ids,
 * and ids plus a reference voice become samples, so each step is checked by feeding its expected
 * result into the next entry point with the same seed. The exact comparisons therefore rely on
 * synthesis being repeatable for equal input and seed. Synthesis needs `ready()` first, and files
 * a test changes must be in place before that call.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "aurivox/shared/download/HFClient.h"
#include "aurivox/shared/download/LogCapture.h"
#include "aurivox/tts/g2p/G2PModel.h"
#include "aurivox/tts/shared/PhonemeChunker.h"
#include "aurivox/tts/styletts2/EnglishFrontEndCache.h"
#include "aurivox/tts/styletts2/StyleTTS2Error.h"
#include "aurivox/tts/styletts2/StyleTTS2HubTest.h"
#include "aurivox/tts/styletts2/StyleTTS2Manager.h"
#include "aurivox/tts/shared/BrokenTextProperty.h"
#include "aurivox/tts/styletts2/pipeline/tokenizer/StyleTTS2TextCleaner.h"
#include "platform/foundation/FileIO.h"
#include "support/AudioTools.h"
#include "support/ThrownBy.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using mirelo::testing::thrownBy;
using mirelo::testing::AudioTools::speak;
using platform::coreml::MLComputeUnits;
using Ids = std::vector<std::int32_t>;

// Joins with single spaces and none at the ends: n copies of a word of length w give n * w + n - 1
// characters, so 84 times "ba" is 168 + 83 = 251.
std::string repeated(const std::string& word, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += (i ? " " : "") + word;
    return out;
}

// The StyleTTS 2 stand-ins in <models>/styletts2, the English front end in the test's synthesis
// cache, the hub offline unless a test serves it, and a spoken reference at 24 kHz.
class StyleTTS2ManagerTest : public testing::StyleTTS2HubTest {
protected:
    void SetUp() override {
        StyleTTS2HubTest::SetUp();
        // The flag also places the token bucket bundles, which longer inputs need while the hub is
        // offline.
        testing::placeStyleTts2Models(folder, true);
        frontEnd.placeG2P();
        frontEnd.placeLexicon();
        // Set before any test body runs, so a file missing on disk shows up as an error and not as
        // a download.
        HFClient::setOfflineMode(true);
        speak(reference, "reference voices sound like this", "en", 24000);
    }

    // Tests call this themselves instead of SetUp doing so, which leaves room to alter files or
    // start a log capture before initialization.
    StyleTTS2Manager& ready() {
        manager.initialize();
        return manager;
    }

    // The style parameters stay at 0.3 and 0.7 and the seed defaults to 9, so two calls differ
    // only in what the test varies. Direct manager calls must repeat these values to be
    // comparable.
    std::vector<float> speakText(const std::string& text, std::uint64_t seed = 9) {
        return manager.synthesize(text, reference, 0.3f, 0.7f, seed);
    }
    std::vector<float> speakIpa(const std::string& ipa, std::uint64_t seed = 9) {
        return manager.synthesizeIpa(ipa, reference, 0.3f, 0.7f, seed);
    }

    testing::EnglishFrontEndCache frontEnd;
    G2PModel g2p;
    // Constructed before SetUp places any file, so models are looked up in initialize, not here.
    // It takes `g2p`, which must therefore be declared above it.
    StyleTTS2Manager manager{models, MLComputeUnits::all, g2p};
    fs::path reference = temp / "reference.wav";
};

TEST_F(StyleTTS2ManagerTest, EverySynthesisBeforeInitializeOrAfterCleanupIsNotInitialized) {
    const std::string text = "StyleTTS2 manager has not been initialized. Call initialize() first.";
    // Run both before the first initialize and after cleanup, so the two states must be
    // indistinguishable to a caller: same availability, same error case, same message, for every
    // overload including referenceMel.
    const auto expectNotReady = [&] {
        EXPECT_FALSE(manager.isAvailable());
        for (const auto& call : std::vector<std::function<void()>>{
                 [&] { speakText("hello"); }, [&] { speakIpa("a"); },
                 [&] { manager.synthesize(Ids{0, 1}, reference, 0, 0, 1); },
                 [&] { manager.synthesize(Ids{0, 1}, std::vector<float>(80, 0.0f), 1, 0, 0, 1); },
                 [&] { manager.referenceMel(reference); }}) {
            const auto error = thrownBy<StyleTTS2Error>(call);
            EXPECT_EQ(error.errorCase(), StyleTTS2Error::Case::notInitialized);
            EXPECT_EQ(error.what(), text);
        }
    };
    expectNotReady();
    ready();
    EXPECT_TRUE(manager.isAvailable());
    manager.cleanup();
    expectNotReady();
    // Built anew from the files on disk (the hub is offline).
    ready();
    // Audio after a second initialize shows that cleanup is not final and the manager can be used
    // again.
    EXPECT_FALSE(speakText("hello").empty());
}

TEST_F(StyleTTS2ManagerTest, ASecondInitializeReturnsAtOnceAndLogsNothing) {
    // The capture must start before `ready()`, since the messages are logged during
    // initialization.
    testing::LogCapture first;
    ready();
    const std::string firstText = first.release();
    EXPECT_NE(firstText.find("StyleTTS2 phonemizer mirrors Kokoro: Misaki lexicon-cache lookup first, BART G2P "
                             "CoreML for OOV. Pass IPA directly via synthesize(ipa:...) when you have a "
                             "higher-quality phonemizer."),
              std::string::npos);
    EXPECT_NE(firstText.find("Loaded Misaki lexicon cache: 4 lower entries, 2 case-sensitive entries"),
              std::string::npos)
        << firstText;
    EXPECT_NE(firstText.find("StyleTTS2 ready (compute units: all)"), std::string::npos);
    testing::LogCapture second;
    ready();
    // Strictly empty, so the repeated call may not even log that it is ready.
    EXPECT_EQ(second.release(), "");
}

// The limit follows from the pad token: 255 phoneme characters plus one pad make 256 tokens, the
// largest bucket. One more character gives 257 and fits nowhere, so text must be split while raw
// IPA is refused.
TEST_F(StyleTTS2ManagerTest, PhonemesUpTo255CharactersAreOnePieceAndLongerOnesJoinTheirChunks) {
    ready();
    // 84 × "ba" and "bab": 255 characters; with "baba": 256.
    const std::string text255 = repeated("ba", 84) + " bab";
    const std::string phonemes255 = repeated("ba", 84) + " bab";
    ASSERT_EQ(phonemes255.size(), 255u);
    // These words come out of the front end unchanged, which is why the text and its phonemes can
    // be the same string.
    EXPECT_EQ(speakText(text255), speakIpa(phonemes255));

    const std::string phonemes256 = repeated("ba", 84) + " baba";
    ASSERT_EQ(phonemes256.size(), 256u);
    // Whole, it needs 257 tokens: no bucket.
    const auto tooLong = thrownBy<StyleTTS2Error>([&] { speakIpa(phonemes256); });
    EXPECT_STREQ(tooLong.what(), "No StyleTTS2 token-axis bucket fits 257 tokens (max bucket = 256).");
    // Repeats the split with the same limit of 255, so the expected audio is built from the pieces
    // the manager should have used.
    const auto chunks = PhonemeChunker::chunk(phonemes256, 255);
    ASSERT_EQ(chunks.size(), 2u);
    std::vector<float> joined = speakIpa(chunks[0]);
    const auto second = speakIpa(chunks[1]);
    // Plain concatenation is the rule being tested: any crossfade or inserted silence between
    // chunks would break the comparison. Both chunks also use the same seed.
    joined.insert(joined.end(), second.begin(), second.end());
    EXPECT_EQ(speakText(repeated("ba", 84) + " baba"), joined);
}

TEST_F(StyleTTS2ManagerTest, TextWithoutPhonemesReachesTheSynthesizerAsThePadAlone) {
    ready();
    // Whitespace leaves nothing to encode, so only id 0 remains. The call still yields a result
    // instead of an error.
    EXPECT_EQ(speakText(" \n\t "), manager.synthesize(Ids{0}, reference, 0.3f, 0.7f, 9));
}

TEST_F(StyleTTS2ManagerTest, TokenIdsPassUnchangedAndAReferenceMelServesAgain) {
    ready();
    const Ids ids = StyleTTS2TextCleaner::encode("hˈɛloʊ", true);
    EXPECT_EQ(speakIpa("hˈɛloʊ"), manager.synthesize(ids, reference, 0.3f, 0.7f, 9));
    // The encoder put the pad first because of its `true` argument; dropping it tests whether the
    // manager would add one itself.
    const Ids withoutPad(ids.begin() + 1, ids.end());
    // Differing lengths show that caller-supplied ids are taken as they are. Were a pad restored
    // internally, both calls would give equally long audio.
    EXPECT_NE(manager.synthesize(withoutPad, reference, 0.3f, 0.7f, 9).size(),
              manager.synthesize(ids, reference, 0.3f, 0.7f, 9).size());
    const auto mel = manager.referenceMel(reference);
    // The mel is a flat array of 80 values per frame, and the overload below needs the frame count
    // passed beside it.
    EXPECT_EQ(mel.mel.size(), 80u * static_cast<std::size_t>(mel.frames));
    EXPECT_GT(mel.frames, 100);
    // A mel computed once can replace the audio file on later calls without changing a sample.
    EXPECT_EQ(manager.synthesize(ids, mel.mel, mel.frames, 0.3f, 0.7f, 9),
              manager.synthesize(ids, reference, 0.3f, 0.7f, 9));
    // The seed chooses the diffusion noise.
    EXPECT_EQ(speakIpa("hˈɛloʊ", 4), speakIpa("hˈɛloʊ", 4));
    EXPECT_NE(speakIpa("hˈɛloʊ", 4), speakIpa("hˈɛloʊ", 5));
}

TEST_F(StyleTTS2ManagerTest, AShortReferenceGivesOneFrameAndAMissingOneFails) {
    ready();
    const fs::path shortReference = temp / "short.wav";
    // The duration of 200 / 24000 seconds at 24 kHz is 200 samples, too few for a second frame,
    // yet still accepted as a reference.
    mirelo::testing::AudioTools::synth(shortReference, 24000, 1, 200.0 / 24000.0, "sine 440 vol 0.3");
    const auto mel = manager.referenceMel(shortReference);
    EXPECT_EQ(mel.frames, 1);
    EXPECT_FALSE(manager.synthesizeIpa("ba", shortReference, 0.3f, 0.7f, 1).empty());

    // The first path is never created and the second holds text instead of audio. A missing file
    // and an undecodable one must end in the same error case, through synthesis and through
    // referenceMel alike.
    for (const fs::path& bad : {temp / "absent.wav", temp / "noise.wav"}) {
        if (bad.filename() == "noise.wav") platform::foundation::FileIO::write(bad, "not audio at all");
        const auto error = thrownBy<StyleTTS2Error>([&] { manager.synthesizeIpa("ba", bad, 0.3f, 0.7f, 1); });
        EXPECT_EQ(error.errorCase(), StyleTTS2Error::Case::unsupportedReferenceAudio);
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test; the rest of the message varies with the cause.
        EXPECT_EQ(std::string(error.what()).rfind("StyleTTS2 reference audio could not be loaded: ", 0), 0u);
        EXPECT_FALSE(error.text().empty());
        EXPECT_EQ(thrownBy<StyleTTS2Error>([&] { manager.referenceMel(bad); }).errorCase(),
                  StyleTTS2Error::Case::unsupportedReferenceAudio);
    }
}

TEST_F(StyleTTS2ManagerTest, AnUnreadableLexiconLeavesTheG2POnly) {
    // Replaces the lexicon placed by SetUp, and must come before `ready()`, which reads it.
    frontEnd.placeLexicon("{ not json");
    testing::LogCapture log;
    ready();
    const std::string text = log.release();
    EXPECT_NE(text.find("[Aurivox.StyleTTS2Manager] Lexicon cache load failed ("), std::string::npos) << text;
    EXPECT_NE(text.find("); falling back to G2P-only path"), std::string::npos);
    // A lexicon is optional: failing to parse it costs a warning, not the initialization.
    EXPECT_TRUE(manager.isAvailable());
    // "hello" now comes from the G2P, letter by letter.
    EXPECT_EQ(speakText("hello"), speakIpa(testing::EnglishFrontEndCache::g2pPhonemes(5)));
}

TEST_F(StyleTTS2ManagerTest, ACustomModelsFolderStillFetchesTheG2PIntoTheSynthesisCache) {
    // Removes the front end files placed by SetUp, so they can come back only from the hub. The
    // StyleTTS 2 models stay on disk.
    fs::remove_all(frontEnd.kokoro);
    HFClient::setOfflineMode(false);
    for (const char* bundle : {"english/G2PEncoder.mlmodelc", "english/scripted/G2PDecoder.mlmodelc"}) {
        const fs::path source = testing::g2pModels(bundle);
        // Only the last path component is served: "english/scripted/G2PDecoder.mlmodelc" appears
        // at the repository root as "G2PDecoder.mlmodelc".
        files.putFolder(kokoroRepo, "main", source.filename().string(), source);
    }
    files.put(kokoroRepo, "main", "g2p_vocab.json", testing::EnglishFrontEndCache::vocab());
    files.put(kokoroRepo, "main", "us_lexicon_cache.json", testing::EnglishFrontEndCache::lexicon);
    ready();
    for (const char* name : {"G2PEncoder.mlmodelc", "G2PDecoder.mlmodelc", "g2p_vocab.json", "us_lexicon_cache.json"}) {
        EXPECT_TRUE(fs::exists(frontEnd.kokoro / name)) << name;
    }
    // The custom folder applies to the StyleTTS 2 models alone; the shared front end must not be
    // copied into it.
    EXPECT_FALSE(fs::exists(models / "kokoro"));
    // Goes beyond the file checks above: the fetched files must also load and produce phonemes.
    EXPECT_EQ(speakText("hello"), speakIpa("həloʊ"));
}

TEST_F(StyleTTS2ManagerTest, MissingModelsEndInitializeAndLeaveItNotReady) {
    // One absent bundle is enough to require a download, which offline mode then makes fail.
    fs::remove_all(folder / "decoder_pre_fp16.mlmodelc");
    const auto error = thrownBy<StyleTTS2Error>([&] { manager.initialize(); });
    EXPECT_EQ(error.errorCase(), StyleTTS2Error::Case::downloadFailed);
    EXPECT_FALSE(manager.isAvailable());
}

// Text and IPA give audio or the engine's typed error for any bytes, broken UTF-8 included.
TEST_F(StyleTTS2ManagerTest, TextThatIsNotValidUtf8IsSpokenOrRefusedWithTheEnginesError) {
    ready();
    testing::BrokenTextProperty<StyleTTS2Error>::check(20, [&](const std::string& text) {
        speakText(text);
        speakIpa(text);
    });
}

}  // namespace
}  // namespace aurivox
