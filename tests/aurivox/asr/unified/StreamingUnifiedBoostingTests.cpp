/*
 * Checks that vocabulary boosting mends a word the recognizer misspells, both while streaming and
 * offline. The fixture builds a letter model set and CTC models under a temporary home, and the
 * tests compare the text before and after configureVocabularyBoosting(). While streaming, the
 * engine keeps pending token timings and its own copy of recent audio; once a stretch is long
 * enough and a later word has begun, it is rescored and its audio is let go. finish() rescores
 * what is still pending. Token and word timings keep the unmended spelling throughout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../ctc/CtcTestSupport.h"
#include "../customvocabulary/RescorerTestSupport.h"
#include "UnifiedTestSupport.h"
#include "aurivox/asr/parakeet/unified/StreamingUnifiedAsrManager.h"
#include "aurivox/asr/parakeet/unified/UnifiedAsrManager.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

using namespace aurivox;
using aurivox::testing::UnifiedTone;
using aurivox::testing::floatBuffer;
using aurivox::testing::unifiedToneAudio;
namespace fs = std::filesystem;

namespace {

// The unified recognizers over the letter vocabulary, which spells the tone of "t" as "x", and
// the CTC tone models, which hear it as "t": "gadget" spoken comes out "gadgex" until the
// vocabulary term "gadget" mends it. The CTC tokenizer sits in the user's models folder of a
// temporary home.
class UnifiedBoosting : public ::testing::Test {
protected:
    // The unified models stay as they are and just vocab.json is swapped, which changes how the
    // decoded ids are spelt. Both folders must be ready before a test loads an engine or
    // configures boosting.
    void SetUp() override {
        ctc = aurivox::testing::toneCtcVocabularySet(ctcFolder);
        folder = aurivox::testing::assembleFolder(aurivox::testing::unifiedSet(), temp / "letters",
                                                  {{"vocab.json", aurivox::testing::unifiedModels("variants/vocab_letters.json")}});
    }

    // The term carries the CTC ids of its tones, so the rescorer can look for "gadget" in the
    // audio itself rather than in the misspelt text.
    CustomVocabularyContext vocabulary() const {
        return aurivox::testing::vocabularyOf(
            {aurivox::testing::termWithIds("gadget", aurivox::testing::toneIds("gadget"))});
    }
    // The word's tones: the word mark, then one 0.16 s tone per letter.
    static std::vector<UnifiedTone> word(const std::string& text) {
        std::vector<UnifiedTone> pieces;
        for (const int id : aurivox::testing::toneIds(text)) pieces.push_back({id, 0.16});
        return pieces;
    }
    static std::vector<UnifiedTone> concat(std::vector<std::vector<UnifiedTone>> groups) {
        std::vector<UnifiedTone> all;
        for (auto& group : groups) all.insert(all.end(), group.begin(), group.end());
        return all;
    }
    std::unique_ptr<StreamingUnifiedAsrManager> streaming() const {
        auto engine = std::make_unique<StreamingUnifiedAsrManager>(std::nullopt, UnifiedConfig::latency2080ms(),
                                                                   UnifiedEncoderPrecision::int8);
        engine->loadModels(folder);
        return engine;
    }
    // Appends the samples in [from, to) and decodes at once. Successive calls must join without a
    // gap or overlap, because times are counted from the samples received.
    static void feed(StreamingUnifiedAsrManager& engine, const std::vector<float>& audio, std::size_t from,
                     std::size_t to) {
        engine.appendAudio(floatBuffer(std::vector<float>(audio.begin() + static_cast<std::ptrdiff_t>(from),
                                                          audio.begin() + static_cast<std::ptrdiff_t>(to))));
        engine.processBufferedAudio();
    }

    // The order of these members matters: the paths below are built from temp, so it has to be
    // initialised first, and the environment must point into it before SetUp() runs. On teardown
    // the variables go before the folder does.
    mirelo::testing::TempDir temp;
    mirelo::testing::ScopedEnv home{"HOME", temp.path().string()};
    mirelo::testing::ScopedEnv data{"XDG_DATA_HOME", (temp.path() / "data").string()};
    // Has to lie below the XDG_DATA_HOME value set above, since that is where the tokenizer is
    // looked up.
    const fs::path ctcFolder = temp.path() / "data" / "Aurivox" / "Models" / "parakeet-ctc-110m-coreml";
    CtcModels ctc;
    fs::path folder;
};

// The baseline for the other tests: the same word with no vocabulary configured. It shows that a
// later "gadget" comes from boosting and not from the recognizer.
TEST_F(UnifiedBoosting, WithoutBoostingTheWordStaysMisspelt) {
    auto engine = streaming();
    engine->appendAudio(floatBuffer(unifiedToneAudio(concat({{{0, 2.0}}, word("gadget"), {{0, 2.0}}}))));
    EXPECT_EQ(engine->finish(), "gadgex");
}

TEST_F(UnifiedBoosting, StretchesAreRescoredAfter15SecondsBeforeTheLastWord) {
    auto engine = streaming();
    // Configured before any audio is appended, so the audio kept for rescoring starts at sample 0
    // and covers the first word.
    engine->configureVocabularyBoosting(vocabulary(), ctc);
    std::vector<std::string> heard;
    engine->setPartialTranscriptCallback([&](const std::string& text) { heard.push_back(text); });
    // "gadget" at 2 s and again at 17.12 s.
    const auto audio = unifiedToneAudio(concat({{{0, 2.0}}, word("gadget"), {{0, 14.0}}, word("gadget"), {{0, 2.0}}}));

    // Up to 16.5 s: 15 s of kept audio, but the only word start is the first pending token.
    feed(*engine, audio, 0, 160000);
    EXPECT_EQ(engine->getPartialTranscript(), "gadgex") << "nothing is rescored before 15 s";
    // 264,000 samples are 16.5 s. The second word begins at 17.12 s and has not been received, so
    // a cut here would have no word boundary to fall on.
    feed(*engine, audio, 160000, 264000);
    EXPECT_EQ(engine->getPartialTranscript(), "gadgex") << "the cut waits for a later word start";
    EXPECT_EQ(engine->vocabAudioGlobalStart(), 0);

    // The second word's start lets the first stretch go; the second word stays pending.
    feed(*engine, audio, 264000, audio.size());
    // The transcript joins the rescored stretch with the raw text of what is pending, so one word
    // is mended and the other is not yet.
    EXPECT_EQ(engine->getPartialTranscript(), "gadget gadgex");
    // The word mark and six letters make seven tokens. They are all decoded by now: the last
    // regular window ends at sample 316,160 and decodes up to 18.72 s, while the word ends at
    // 18.24 s.
    ASSERT_EQ(engine->pendingVocabTimings().size(), 7u);
    const double secondStart = engine->pendingVocabTimings().front().startTime;
    EXPECT_NEAR(secondStart, 17.12, 1e-9);
    // The cut lies at about 17.12 - 1.0 = 16.12 s, near sample 257,920. The expected value uses
    // the same truncation, because rounding to nearest could differ by one sample.
    EXPECT_EQ(engine->vocabAudioGlobalStart(), static_cast<std::int64_t>(std::trunc((secondStart - 1.0) * 16000)))
        << "one second of pre-roll kept";
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), "gadget gadgex") << "a changed stretch is reported";

    // finish() rescores everything pending.
    EXPECT_EQ(engine->finish(), "gadget gadget");
    EXPECT_TRUE(engine->pendingVocabTimings().empty());
    EXPECT_EQ(engine->vocabAudioCount(), 0u);
    // The consumer's timings stay stream-relative and unrescored.
    const auto words = engine->consumeWordTimings();
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[1].word, "gadgex");
    EXPECT_NEAR(words[1].startTime, 17.28, 1e-9) << "from its first letter, after the bare word mark";
}

TEST_F(UnifiedBoosting, AWordFromBeforeTheKeptAudioIsAppendedUnrescored) {
    auto engine = streaming();
    const auto audio = unifiedToneAudio(concat({{{0, 2.0}}, word("gadget"), {{0, 2.0}}}));
    // Received (not yet decoded) before boosting was switched on.
    engine->appendAudio(floatBuffer(audio));
    engine->configureVocabularyBoosting(vocabulary(), ctc);
    // The kept audio starts with the next sample to arrive, at 5.12 s. The word at 2 s lies before
    // it, so there is nothing to rescore it against and its text passes through unchanged.
    EXPECT_EQ(engine->vocabAudioGlobalStart(), static_cast<std::int64_t>(audio.size()));
    engine->appendAudio(floatBuffer(unifiedToneAudio({{0, 1.0}})));
    EXPECT_EQ(engine->finish(), "gadgex");
}

TEST_F(UnifiedBoosting, WithNothingPendingOnlyOneWindowOfAudioIsKept) {
    auto engine = streaming();
    engine->configureVocabularyBoosting(vocabulary(), ctc);
    engine->appendAudio(floatBuffer(unifiedToneAudio({{0, 10.0}})));
    engine->processBufferedAudio();
    const auto window = UnifiedConfig::latency2080ms().windowSamples();
    // Of 160,000 samples the last 122,880 stay, starting at sample 37,120. Silence therefore does
    // not make the buffer grow, while a word found in the next window still has its audio.
    EXPECT_EQ(static_cast<std::int64_t>(engine->vocabAudioCount()), window);
    EXPECT_EQ(engine->vocabAudioGlobalStart(), 160000 - window);
    EXPECT_EQ(engine->finish(), "");
}

TEST_F(UnifiedBoosting, TheOfflineRecognizerRescoresTheWholeText) {
    UnifiedAsrManager engine(std::nullopt, UnifiedConfig::offline15s(), UnifiedEncoderPrecision::int8);
    engine.loadModels(folder);
    const auto audio = unifiedToneAudio(concat({{{0, 2.0}}, word("gadget"), {{0, 2.0}}}));
    // Transcribed first without a vocabulary on the same engine, so the mended text below can be
    // due only to the configuration.
    EXPECT_EQ(engine.transcribe(audio), "gadgex");
    engine.configureVocabularyBoosting(vocabulary(), ctc);
    EXPECT_EQ(engine.transcribe(audio), "gadget");
    const auto withTimings = engine.transcribeWithTimings(audio);
    EXPECT_EQ(withTimings.text, "gadget");
    // Seven tokens again, the word mark and six letters. They describe what the recognizer
    // decoded, so joining them gives "gadgex" even though the text says "gadget".
    ASSERT_EQ(withTimings.tokenTimings.size(), 7u);
    EXPECT_EQ(withTimings.tokenTimings.back().token, "x") << "the timings are never rescored";
}

}  // namespace
