/*
 * Checks how a term that the spotter hears in the audio becomes a replacement candidate for the
 * transcript words at that time. The fixture runs the keyword spotter once over synthetic tone
 * audio and keeps the detection and its log probabilities. Tests then lay invented words around
 * that one detection and let a fresh rescorer evaluate them, so a changed outcome comes from the
 * words, their times or the config, not from the audio. The last test skips audio and calls the
 * word lookup through the probe with hand-written times.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../TdtTestSupport.h"
#include "../ctc/CtcTestSupport.h"
#include "RescorerTestSupport.h"
#include "VocabularyRescorerProbe.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/rescorer/VocabularyRescorer.h"
#include "aurivox/shared/download/LogCapture.h"
#include "support/TempDir.h"

using namespace aurivox;
using namespace aurivox::testing;
using Word = VocabularyRescorer::WordTiming;

namespace {

bool spotterRescueContains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The term "cab" spoken in tone-coded audio after 0.96 s of silence, and a rescorer whose
// spotter runs the tone bundles and whose tokenizer speaks the same code.
class SpotterRescue : public ::testing::Test {
protected:
    // The tokenizer files must be written here, since rescorer() loads them from the same folder
    // later. The closing assertion is fatal, and a fatal failure in SetUp keeps the test body from
    // running, so the tests can rely on exactly one detection and a valid middle.
    void SetUp() override {
        writeToneTokenizer(temp.path() / "tokenizer");
        std::vector<ToneSegment> pieces{{0, 0.96}};
        for (const int id : toneIds("cab")) pieces.push_back({id, 0.16});
        pieces.push_back({0, 2.4});
        const std::vector<float> samples = toneAudio(temp.path(), pieces);
        spotted = spotter.spotKeywordsWithLogProbs(samples, vocabulary, std::nullopt);
        ASSERT_EQ(spotted.detections.size(), 1u);
        const auto& detection = spotted.detections.front();
        middle = (detection.startTime + detection.endTime) / 2;
    }

    // A transcript of words, each a token of its own, timed as given.
    struct Timed {
        std::string word;
        double start;
        double end;
    };
    // Only the word layout varies between calls: the log probabilities come from the run in SetUp,
    // so the spotter's model does not run again for the evidence passed in here.
    VocabularyRescorer::CandidateEvidenceOutput evaluate(const std::vector<Timed>& words) {
        std::string transcript;
        std::vector<TokenTiming> tokens;
        for (const Timed& word : words) {
            // The prefix U+2581 is the SentencePiece mark for the start of a word. Without it
            // neighbouring tokens could be joined into one word, and the word counts the tests
            // depend on would change. The token id is just its position.
            tokens.push_back({"\u2581" + word.word, static_cast<int>(tokens.size()), word.start, word.end, 0.9f});
            transcript += (transcript.empty() ? "" : " ") + word.word;
        }
        return rescorer().ctcTokenEvaluateCandidates(transcript, tokens, spotted.logProbs, spotted.frameDuration,
                                                     4.5f, 0.5, 0.52f);
    }
    // The words spread evenly over the detection.
    std::vector<Timed> under(const std::vector<std::string>& words) const {
        // Each word gets an equal share and starts where the one before it ends. With a detection
        // from 1.0 to 1.6 s, three words get 0.2 s each: 1.0-1.2, 1.2-1.4 and 1.4-1.6. Every word
        // therefore overlaps the detection, and the nearest-word fallback stays out of play.
        const auto& detection = spotted.detections.front();
        const double share = (detection.endTime - detection.startTime) / static_cast<double>(words.size());
        std::vector<Timed> timed;
        for (std::size_t i = 0; i < words.size(); ++i)
            timed.push_back({words[i], detection.startTime + static_cast<double>(i) * share,
                             detection.startTime + static_cast<double>(i + 1) * share});
        return timed;
    }
    // Returns a new rescorer by value, so a test may change its config without touching another's.
    // The config has the rescue switched on.
    VocabularyRescorer rescorer() const {
        return VocabularyRescorer(spotter, vocabulary, CtcTokenizer::load(temp.path() / "tokenizer"), true, false,
                                  std::nullopt, 3, fixedConfig(true));
    }

    mirelo::testing::TempDir temp;
    const CtcKeywordSpotter spotter{toneCtcModels(), toneCtcBlank};
    const CustomVocabularyContext vocabulary = vocabularyOf({termWithIds("cab", toneIds("cab"))});
    CtcKeywordSpotter::SpotKeywordsResult spotted;
    double middle = 0;
};

// Distance runs from the middle of the word to the middle of the detection, not between their
// edges. In the first row the word spans middle - 0.45 to middle - 0.35, so its centre is 0.40 s
// away, within the 0.50 s limit; in the second row it is 0.60 s away and is left alone.
TEST_F(SpotterRescue, ADetectionOverAPauseTakesTheNearestWordWithinHalfASecond) {
    struct Row {
        double away;
        bool rescued;
        const char* line;
    };
    const Row table[] = {
        {0.4, true, "s overlaps no word; using nearest 'dog' (0.40s away)"},
        {0.6, false, "s overlaps no word; nearest 'dog' is 0.60s away (> 0.50s), skipped"},
    };
    for (const Row& row : table) {
        // A capture per row keeps one row's log lines from satisfying the checks of the next.
        LogCapture log;
        // A word of 0.1 s, ending before the detection begins.
        const auto evidence = evaluate({{"dog", middle - row.away - 0.05, middle - row.away + 0.05}});
        const std::string logged = log.release();
        if (row.rescued) {
            ASSERT_EQ(evidence.candidates.size(), 1u) << row.away;
            const auto& rescued = evidence.candidates.front();
            EXPECT_EQ(rescued.origin, CandidateOrigin::spotterRescue);
            EXPECT_EQ(rescued.basePhrase, "dog");
            EXPECT_EQ(rescued.canonicalTerm, "cab");
            EXPECT_EQ(rescued.legacyOutcome, LegacyApplicationOutcome::applied);
            // The range counts UTF-8 bytes in the transcript and excludes its end, so "dog" is 0
            // to 3.
            EXPECT_EQ(rescued.baseTextUTF8Range, (IndexRange{0, 3}));
        } else {
            EXPECT_TRUE(evidence.candidates.empty()) << row.away;
        }
        EXPECT_TRUE(spotterRescueContains(logged, "  [SPOTTER-RESCUE] detection ")) << logged;
        EXPECT_TRUE(spotterRescueContains(logged, "\u2013")) << logged;
        EXPECT_TRUE(spotterRescueContains(logged, row.line)) << logged;
        EXPECT_EQ(spotterRescueContains(logged, "  [SPOTTER-RESCUE] 'dog' \u2192 'cab' spotter="), row.rescued) << logged;
    }
}

// Four words are the last accepted count: the range 0 to 4 has an exclusive end. A fifth word
// drops the whole detection; it is not cut down to the first four.
TEST_F(SpotterRescue, ADetectionOverMoreThanFourWordsIsDropped) {
    const auto four = evaluate(under({"dig", "fox", "jet", "kit"}));
    ASSERT_EQ(four.candidates.size(), 1u);
    EXPECT_EQ(four.candidates[0].basePhrase, "dig fox jet kit");
    EXPECT_EQ(four.candidates[0].wordRange, (IndexRange{0, 4}));
    EXPECT_TRUE(evaluate(under({"dig", "fox", "jet", "kit", "mop"})).candidates.empty());
}

TEST_F(SpotterRescue, ADetectionOverStopwordsAloneIsDropped) {
    EXPECT_TRUE(evaluate(under({"the", "of"})).candidates.empty());
    EXPECT_TRUE(evaluate(under({"the"})).candidates.empty());
    // One word that is not a stopword is enough to keep the span, and the stopword beside it stays
    // part of the phrase to be replaced.
    const auto mixed = evaluate(under({"the", "dog"}));
    ASSERT_EQ(mixed.candidates.size(), 1u);
    EXPECT_EQ(mixed.candidates[0].basePhrase, "the dog");
}

TEST_F(SpotterRescue, AFloorAboveTheSimilaritySkipsTheDetection) {
    LogCapture log;
    VocabularyRescorer floored = rescorer();
    // "dog" and "cab" share no letter, so their similarity is 0.00 and this floor rejects them.
    // The fixture's own config lets the same pair through, as the pause test shows.
    floored.config.spotterRescueMinSimilarity = 0.3f;
    const std::vector<TokenTiming> tokens{{"\u2581dog", 0, middle - 0.1, middle + 0.1, 0.9f}};
    const auto evidence = floored.ctcTokenEvaluateCandidates("dog", tokens, spotted.logProbs, spotted.frameDuration,
                                                             4.5f, 0.5, 0.52f);
    EXPECT_TRUE(evidence.candidates.empty());
    const std::string logged = log.release();
    EXPECT_TRUE(spotterRescueContains(logged, "  [SPOTTER-RESCUE] Skipping 'cab' over 'dog': similarity 0.00 < floor 0.30 (span=1)"))
        << logged;
}

TEST(SpotterRescueWords, TheWordsUnderATimeSpanAreTheLeadingRunOfOverlappingOnes) {
    const std::vector<Word> words{{"a", 0.0, 0.5, std::nullopt},
                                  {"b", 0.6, 1.0, std::nullopt},
                                  {"c", 0.2, 0.3, std::nullopt},  // out of order: ends before 0.55
                                  {"d", 1.1, 1.4, std::nullopt},
                                  {"e", 2.0, 2.5, std::nullopt}};
    const VocabularyRescorer rescorer = matrixRescorer({}, std::nullopt);
    using Probe = VocabularyRescorerProbe;
    // "a" ends at 0.5, before the span, and is passed over; "b" overlaps and starts the run. "c"
    // does not overlap and ends it, so "d" is left out although 1.1 to 1.4 overlaps the span too.
    EXPECT_EQ(Probe::wordIndices(rescorer, words, 0.55, 1.2, 0.5), (std::vector<int>{1}));
    EXPECT_EQ(Probe::wordIndices(rescorer, words, 0.4, 0.7, 0.5), (std::vector<int>{0, 1}));
    // No word overlaps, so the radius decides. The span's centre is 1.7; "d" is centred at 1.25,
    // 0.45 s away, and "e" at 2.25, 0.55 s away. A radius of 0.5 accepts "d", while the 0.4 of the
    // next check finds nothing.
    EXPECT_EQ(Probe::wordIndices(rescorer, words, 1.5, 1.9, 0.5), (std::vector<int>{3}));  // nearest: d, 0.45 s
    EXPECT_TRUE(Probe::wordIndices(rescorer, words, 1.5, 1.9, 0.4).empty());
    EXPECT_TRUE(Probe::wordIndices(rescorer, words, 1.0, 1.0, 0.5).empty());  // no time span
    EXPECT_TRUE(Probe::wordIndices(rescorer, {}, 0.0, 1.0, 0.5).empty());
    // Equal distances: the first word wins.
    EXPECT_EQ(Probe::nearestWord({{"x", 0.0, 1.0, std::nullopt}, {"y", 2.0, 3.0, std::nullopt}}, 1.5),
              (std::pair{0, 1.0}));
    EXPECT_EQ(Probe::nearestWord({}, 1.0), std::nullopt);
}

}  // namespace
