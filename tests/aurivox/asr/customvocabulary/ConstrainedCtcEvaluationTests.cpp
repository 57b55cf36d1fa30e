/*
 * Checks how the rescorer decides between a recognized phrase and a vocabulary term by scoring
 * both against the same CTC frames. The tests build small matrices in which chosen tokens are
 * heard and the rest is silence, wrap phrase, term and time span in a candidate, and pass both to
 * evaluateCTCMatch. A heard token costs nothing and an unheard one a fixed amount, so the expected
 * scores can be worked out by hand. Later tests cover the text rules for short words and
 * stopwords, and the wording of reasons that lack finite scores. Tests that read the log open a
 * LogCapture first and pass true as the rescorer's third argument.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <unordered_set>
#include <vector>

#include "../ctc/CtcTestSupport.h"
#include "RescorerTestSupport.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/rescorer/VocabularyRescorer.h"
#include "aurivox/shared/download/LogCapture.h"

using namespace aurivox;
using namespace aurivox::testing;
using Candidate = VocabularyRescorer::CTCMatchCandidate;
using LogProbs = CtcKeywordSpotter::LogProbs;
using Config = VocabularyRescorer::Config;

namespace {

// The score of a side that could not be scored: a phrase without a tokenizer, or a term that does
// not fit its window.
constexpr float constrainedCtcEvaluationMinusInfinity = -std::numeric_limits<float>::infinity();

CtcTokenizer tinyTokenizer() { return CtcTokenizer::load(generatedCtcSet()); }

// A silent frame, then each id in a frame of its own followed by a silent frame.
LogProbs hearing(const std::vector<int>& ids) {
    // For n ids this gives 2n + 1 rows, so ten tokens fill 21 frames. The silent frame in between
    // also keeps two equal ids apart, since CTC merges a repeated token unless a blank separates
    // the two.
    LogProbs rows{heardRow(std::nullopt)};
    for (const int id : ids) {
        rows.push_back(heardRow(id));
        rows.push_back(heardRow(std::nullopt));
    }
    return rows;
}

Candidate candidateOf(const std::string& phrase, const std::string& term, std::vector<int> tokens, double start,
                      double end, int span = 1) {
    Candidate candidate;
    // The origin stays the same whatever the span, so the "multi-word" in a reason does not come
    // from it.
    candidate.origin = CandidateOrigin::termCentricSingleWord;
    candidate.originalPhrase = phrase;
    candidate.vocabTerm = term;
    candidate.vocabTokens = std::move(tokens);
    candidate.similarity = 0.9f;
    candidate.spanLength = span;
    // The span is taken to start at the first word: a span of 3 covers the indices 0, 1 and 2.
    for (int i = 0; i < span; ++i) candidate.spanIndices.push_back(i);
    candidate.spanStartTime = start;
    candidate.spanEndTime = end;
    return candidate;
}

bool constrainedCtcEvaluationContains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(ConstrainedCtcEvaluation, TheTermHeardInTheFramesReplacesTheRecognizedWord) {
    const CtcTokenizer tokenizer = tinyTokenizer();
    const std::vector<int> term = tokenizer.encode("Kubernetes");
    const LogProbs rows = hearing(term);
    LogCapture log;
    const VocabularyRescorer rescorer = matrixRescorer({}, tokenizer, true);
    // The span covers frames 1 to 20 of the 21, at 0.0625 s a frame. The margin of two frames
    // would pass both ends of the matrix and is cut off there.
    const auto result = rescorer.evaluateCTCMatch(candidateOf("kubernetis", "Kubernetes", term, 0.0625, 1.3125), rows,
                                                  tinyFrameDuration, 3.0f, 0.125);
    // "kubernetis" needs an "i" the frames never hear: one unheard token among ten.
    const float boost = 3.0f * (1.0f + 0.3f * std::log2(10.0f / 3.0f));
    EXPECT_TRUE(result.shouldReplace);
    EXPECT_TRUE(result.comparisonWasPerformed);
    // Scores are averages over the tokens. One miss among ten gives -2 here, while the silent
    // matrix of the next test, where every token is missed, gives -20.
    EXPECT_FLOAT_EQ(result.originalScore, -2.0f);
    EXPECT_FLOAT_EQ(result.boostedVocabScore, boost);
    // The raw score leaves the boost out. Each token of the term is heard, so it is 0 and the
    // boosted score equals the boost: log2(10/3) is about 1.737, and 3 * (1 + 0.3 * 1.737) is
    // about 4.56.
    EXPECT_EQ(result.rawVocabularyCTCScore, 0.0f);
    EXPECT_FLOAT_EQ(result.rawOriginalCTCScore.value_or(0), -2.0f);
    EXPECT_FLOAT_EQ(result.effectiveBoost.value_or(0), boost);
    EXPECT_EQ(result.replacement, "Kubernetes");
    EXPECT_EQ(result.reason, "CTC-vs-CTC: 'Kubernetes'=4.56 > 'kubernetis'=-2.00");

    // The expected lines show the values rounded to two places, so the start 0.0625 appears as
    // 0.06 and the boost as 4.56.
    const std::string logged = log.release();
    for (const char* line : {"  'kubernetis' vs 'Kubernetes' (sim=0.90, span=1)", "    TDT span: [0.06-1.31s]",
                             "    CTC('kubernetis'): -2.00",
                             "    CTC('Kubernetes' [boundary]): 0.00 + cbw=adaptive=4.56 (base=3.0, tokens=10) = 4.56",
                             "    -> REPLACE (vocab > original)"})
        EXPECT_TRUE(constrainedCtcEvaluationContains(logged, line)) << line << "\n" << logged;
}

TEST(ConstrainedCtcEvaluation, EqualScoresKeepTheRecognizedWords) {
    const CtcTokenizer tokenizer = tinyTokenizer();
    const LogProbs silence(10, heardRow(std::nullopt));
    LogCapture log;
    Config plain = fixedConfig();
    // With adaptive thresholds off, the boost passed in is used as it is, and the log shows a
    // plain cbw value instead of the adaptive formula.
    plain.useAdaptiveThresholds = false;
    const VocabularyRescorer rescorer = matrixRescorer({}, tokenizer, true, plain);
    // Nothing is heard: every token of either side costs the same.
    const auto result = rescorer.evaluateCTCMatch(candidateOf("abd", "abc", tokenizer.encode("abc"), 0.0, 0.625),
                                                  silence, tinyFrameDuration, 0.0f, 0.0);
    // The term has to score strictly higher than the phrase. At -20 against -20, with no boost,
    // the recognized word stays.
    EXPECT_FALSE(result.shouldReplace);
    EXPECT_TRUE(result.comparisonWasPerformed);
    EXPECT_EQ(result.originalScore, -20.0f);
    EXPECT_EQ(result.boostedVocabScore, -20.0f);
    EXPECT_EQ(result.effectiveBoost, 0.0f);
    EXPECT_EQ(result.reason, "CTC-vs-CTC: 'abc'=-20.00 <= 'abd'=-20.00");
    const std::string logged = log.release();
    EXPECT_TRUE(constrainedCtcEvaluationContains(logged, "    CTC('abc' [boundary]): -20.00 + cbw=0.00 = -20.00")) << logged;
    EXPECT_TRUE(constrainedCtcEvaluationContains(logged, "    -> KEEP (vocab <= original)")) << logged;
}

TEST(ConstrainedCtcEvaluation, SearchesTheSpanWidenedByWholeMarginFramesWithinTheMatrix) {
    struct Row {
        const char* name;
        int heardAt;      // the frame hearing the term's one token
        double start;     // the span, seconds
        double end;
        double margin;
        float termScore;  // 0 when the window reaches the frame, else the unheard cost
    };
    // The span covers frames 10 ..< 12; 0.15625 s is 2.5 frames, searched as 2.
    const Row table[] = {
        {"two frames before the span", 8, 0.625, 0.75, 0.15625, 0.0f},
        {"three frames before the span", 7, 0.625, 0.75, 0.15625, unheard},
        {"the last frame of the window", 13, 0.625, 0.75, 0.15625, 0.0f},
        {"the frame after the window", 14, 0.625, 0.75, 0.15625, unheard},
        {"a window starting before the matrix", 0, 0.0625, 0.1875, 0.5, 0.0f},
        {"a span ending after the matrix", 19, 0.9375, 1.5625, 0.0, 0.0f},
    };
    const CtcTokenizer tokenizer = tinyTokenizer();
    const VocabularyRescorer rescorer = matrixRescorer({}, tokenizer);
    // The term is a single token without the word mark, so one frame decides its score: 0 if the
    // window contains that frame, the full unheard cost if not.
    const int z = tokenizer.encodeWithoutBoundary("z").front();
    for (const Row& row : table) {
        // For the first four rows the window is frames 8 to 13, the span 10 and 11 widened by two
        // on both sides. Frames 8 and 13 are therefore found, 7 and 14 are not. In the fifth row
        // the margin of eight frames reaches back to frame -7 and is cut to 0. In the last row the
        // span would end at frame 25 and is cut to the 20 rows there are.
        LogProbs rows(20, heardRow(std::nullopt));
        rows[static_cast<std::size_t>(row.heardAt)] = heardRow(z);
        const auto result = rescorer.evaluateCTCMatch(candidateOf("q", "z", {z}, row.start, row.end), rows,
                                                      tinyFrameDuration, 1.0f, row.margin);
        EXPECT_EQ(result.rawVocabularyCTCScore, row.termScore) << row.name;
        // Silence counts as evidence: the comparison takes place even when the term's token lies
        // outside the window.
        EXPECT_TRUE(result.comparisonWasPerformed) << row.name;
    }
}

TEST(ConstrainedCtcEvaluation, TheSpellingWithoutTheWordMarkWinsWhenItScoresHigher) {
    const CtcTokenizer tokenizer = tinyTokenizer();
    // The term heard inside a word: its pieces without the mark.
    const LogProbs rows = hearing(tokenizer.encodeWithoutBoundary("kubernetes"));
    LogCapture log;
    const VocabularyRescorer rescorer = matrixRescorer({}, tokenizer, true);
    const auto result = rescorer.evaluateCTCMatch(
        candidateOf("kubernetis", "Kubernetes", tokenizer.encode("Kubernetes"), 0.0, 1.25), rows, tinyFrameDuration,
        3.0f, 0.125);
    EXPECT_EQ(result.rawVocabularyCTCScore, 0.0f);  // the marked spelling would pay for its mark: -2
    // The boost follows the token count of the spelling that won. Nine tokens give about 4.43,
    // where the ten of the marked spelling would give 4.56.
    EXPECT_FLOAT_EQ(result.effectiveBoost.value_or(0), 3.0f * (1.0f + 0.3f * std::log2(3.0f)));  // nine tokens
    EXPECT_TRUE(result.shouldReplace);
    const std::string logged = log.release();
    EXPECT_TRUE(constrainedCtcEvaluationContains(logged,
                         "    CTC('Kubernetes' [no-boundary]): 0.00 + cbw=adaptive=4.43 (base=3.0, tokens=9) = 4.43"))
        << logged;
}

TEST(ConstrainedCtcEvaluation, WithoutATokenizerNothingIsCompared) {
    const CtcTokenizer tokenizer = tinyTokenizer();
    const std::vector<int> term = tokenizer.encode("Kubernetes");
    LogCapture log;
    // Only the tokenizer is absent. The candidate brings the term's tokens along, so the term can
    // still be scored, but the recognized phrase cannot be split into tokens.
    const VocabularyRescorer rescorer = matrixRescorer({}, std::nullopt, true);
    const auto heard = rescorer.evaluateCTCMatch(candidateOf("kubernetis", "Kubernetes", term, 0.0625, 1.3125),
                                                 hearing(term), tinyFrameDuration, 3.0f, 0.125);
    EXPECT_FALSE(heard.shouldReplace);
    EXPECT_FALSE(heard.comparisonWasPerformed);
    EXPECT_EQ(heard.originalScore, constrainedCtcEvaluationMinusInfinity);
    // The term keeps its raw score of 0 without the boost of 3.0 that was passed in. That is above
    // the phrase's minus infinity, yet nothing is replaced, so a caller has to go by shouldReplace
    // and not compare the two scores itself.
    EXPECT_EQ(heard.boostedVocabScore, 0.0f);
    EXPECT_EQ(heard.rawVocabularyCTCScore, 0.0f);
    EXPECT_EQ(heard.rawOriginalCTCScore, std::nullopt);
    EXPECT_EQ(heard.effectiveBoost, std::nullopt);
    // The replacement text is filled in even when it is not to be used.
    EXPECT_EQ(heard.replacement, "Kubernetes");
    EXPECT_EQ(heard.reason, "No tokenizer available");
    // A window too short for the term has no finite score to report.
    const auto unplaced = rescorer.evaluateCTCMatch(candidateOf("k", "Kubernetes", term, 0.0, 0.0625),
                                                    hearing(term), tinyFrameDuration, 3.0f, 0.0);
    // The boosted score is a plain float and holds minus infinity, while the optional raw score is
    // left empty.
    EXPECT_EQ(unplaced.boostedVocabScore, constrainedCtcEvaluationMinusInfinity);
    EXPECT_EQ(unplaced.rawVocabularyCTCScore, std::nullopt);
    const std::string logged = log.release();
    EXPECT_TRUE(constrainedCtcEvaluationContains(logged, "  [WARN] No tokenizer - skipping CTC comparison for 'kubernetis'")) << logged;
}

TEST(ConstrainedCtcEvaluation, APhraseWithoutWordsStillHasItsWordMarkToCompare) {
    // The CTC tokenizer gives every text at least the mark: an empty phrase is compared as
    // "▁" rather than reported as giving no tokens.
    const CtcTokenizer tokenizer = tinyTokenizer();
    // Fixes what the rest relies on: an empty text encodes to the word mark alone, token 1.
    ASSERT_EQ(tokenizer.encode(""), std::vector<int>{1});
    const std::vector<int> term = tokenizer.encode("Kubernetes");
    const VocabularyRescorer rescorer = matrixRescorer({}, tokenizer);
    const auto result = rescorer.evaluateCTCMatch(candidateOf("", "Kubernetes", term, 0.0625, 1.3125), hearing(term),
                                                  tinyFrameDuration, 3.0f, 0.125);
    EXPECT_TRUE(result.comparisonWasPerformed);
    // The frames were built from the marked spelling of the term, which supplies the mark. The
    // phrase therefore scores a perfect 0, and the term wins by its boost alone.
    EXPECT_EQ(result.originalScore, 0.0f);  // the mark is heard
    // A search with rfind from position 0 can match at the very start only, so this tests that the
    // reason begins with the text.
    EXPECT_EQ(result.reason.rfind("CTC-vs-CTC: 'Kubernetes'=4.56 > ''=0.00", 0), 0u) << result.reason;
}

TEST(ConstrainedCtcEvaluation, ReplacementsFollowTheCapitalOfThePhrasesFirstWord) {
    struct Row {
        const char* phrase;
        const char* term;
        const char* replacement;
        const char* reasonStart;
    };
    // A capital at the start of the phrase raises the first letter of the term and leaves its
    // other letters alone, so "KUBER netes" gives "Kubernetes" and not all capitals. A capital in
    // the second word has no effect, and a term with capitals of its own keeps them.
    const Row table[] = {
        {"Kuber netes", "kubernetes", "Kubernetes", "CTC-vs-CTC (multi-word): 'kubernetes'="},
        {"kuber Netes", "kubernetes", "kubernetes", "CTC-vs-CTC (multi-word): 'kubernetes'="},
        {"KUBER netes", "kubernetes", "Kubernetes", "CTC-vs-CTC (multi-word): 'kubernetes'="},
        {"Kuber netes", "KubeCon", "KubeCon", "CTC-vs-CTC (multi-word): 'KubeCon'="},
    };
    const CtcTokenizer tokenizer = tinyTokenizer();
    const VocabularyRescorer rescorer = matrixRescorer({}, tokenizer);
    for (const Row& row : table) {
        const std::vector<int> term = tokenizer.encode(row.term);
        // The span of 2 matches the two words of the phrase, and the reasons are expected to say
        // "multi-word".
        const auto result = rescorer.evaluateCTCMatch(candidateOf(row.phrase, row.term, term, 0.0, 1.25, 2),
                                                      hearing(term), tinyFrameDuration, 3.0f, 0.125);
        EXPECT_EQ(result.replacement, row.replacement) << row.phrase;
        EXPECT_EQ(result.reason.rfind(row.reasonStart, 0), 0u) << result.reason;
    }
}

TEST(ConstrainedCtcEvaluation, ShortWordsNeedACloserMatch) {
    struct Row {
        const char* word;
        const char* term;
        float similarity;
        float minSimilarity;
        float needed;
    };
    // The ratio is the word's length over the term's: 2/6, 4/8, 5/12 and 3/4. A word of up to four
    // characters with a low ratio needs at least 0.80, and a minimum already above that is kept.
    // "abcde" has a low ratio too, but its length exempts it.
    const Row table[] = {
        {"ab", "kubern", 0.3f, 0.6f, 0.8f},     // ratio 0.33, two characters
        {"ab", "kubern", 0.3f, 0.9f, 0.9f},     // a higher minimum stays
        {"abcd", "abcdefgh", 0.5f, 0.6f, 0.8f},  // four characters, ratio 0.5
        {"abcde", "abcdefghijkl", 0.4f, 0.6f, 0.6f},  // five characters are never raised
        {"abc", "abcd", 0.75f, 0.6f, 0.6f},     // ratio 0.75
    };
    LogCapture log;
    // These rules look at the text alone, so the rescorer needs no tokenizer.
    const VocabularyRescorer rescorer = matrixRescorer({}, std::nullopt, true);
    for (const Row& row : table)
        EXPECT_FLOAT_EQ(rescorer.checkLengthRatioRules(row.word, row.term, row.similarity, row.minSimilarity),
                        row.needed)
            << row.word << " / " << row.term;
    // Only a candidate that would otherwise have passed is reported.
    rescorer.checkLengthRatioRules("xy", "abcdef", 0.7f, 0.6f);
    const std::string logged = log.release();
    EXPECT_EQ(occurrences(logged, "[LENGTH]"), 1) << logged;
    EXPECT_TRUE(constrainedCtcEvaluationContains(logged, "    [LENGTH] 'xy' too short (ratio=0.33), raising threshold to 0.80")) << logged;
}

TEST(ConstrainedCtcEvaluation, StopwordsSkipOneWordAndRaiseLongerSpans) {
    struct Row {
        const char* word;
        int span;
        std::vector<std::string> spanWords;
        float threshold;
        VocabularyRescorer::StopwordDecision decision;
    };
    // The decision holds whether to skip the term, then the threshold to go on with. A single
    // stopword is skipped with its threshold unchanged. A longer span is never skipped in these
    // rows; a listed word anywhere in it lifts the threshold to 0.85, and a threshold of 0.9
    // stays.
    const Row table[] = {
        {"the", 1, {"the"}, 0.52f, {true, 0.52f}},
        {"good", 1, {"good"}, 0.52f, {true, 0.52f}},
        {"kuber", 1, {"kuber"}, 0.52f, {false, 0.52f}},
        {"at", 2, {"at", "riches"}, 0.55f, {false, 0.85f}},
        {"riches", 2, {"riches", "at"}, 0.9f, {false, 0.9f}},
        {"good", 2, {"good", "riches"}, 0.55f, {false, 0.55f}},  // good stops one word only
        {"the", 3, {"the", "of", "riches"}, 0.6f, {false, 0.85f}},
    };
    LogCapture log;
    const VocabularyRescorer rescorer = matrixRescorer({}, std::nullopt, true);
    for (const Row& row : table)
        EXPECT_EQ(rescorer.checkStopwordRules(row.word, row.span, row.spanWords, "Goodrich", row.threshold),
                  row.decision)
            << row.word << " in a span of " << row.span;
    const std::string logged = log.release();
    EXPECT_TRUE(constrainedCtcEvaluationContains(logged, "    [STOPWORD] 'the' is a stopword, skipping replacement with 'Goodrich'"))
        << logged;
    EXPECT_TRUE(constrainedCtcEvaluationContains(logged, "    [STOPWORD] span 'at riches' contains stopword, raising threshold to 0.85"))
        << logged;
    // The span contains two stopwords, but the threshold is raised and reported once.
    EXPECT_EQ(occurrences(logged, "span 'the of riches'"), 1) << logged;
    // "good" belongs to the single-word list and not to the list for longer spans, so this span
    // leaves no line in the log.
    EXPECT_EQ(occurrences(logged, "good riches"), 0) << logged;
}

TEST(ConstrainedCtcEvaluation, TheStopwordListsHoldTheirWords) {
    const std::unordered_set<std::string> multiWord{
        "a", "an", "the", "some", "any", "no", "every", "each", "all", "and", "or", "but", "so", "if", "then",
        "than", "as", "in", "on", "at", "to", "for", "of", "with", "by", "from", "up", "down", "out", "about",
        "into", "over", "after", "before", "between", "under", "is", "are", "was", "were", "be", "been", "being",
        "am", "have", "has", "had", "do", "does", "did", "will", "would", "can", "could", "i", "you", "he", "she",
        "it", "we", "they", "me", "him", "her", "us", "them", "my", "your", "his", "its", "our", "their", "this",
        "that", "these", "those", "who", "what", "which", "where", "when", "how", "why"};
    // The single-word list is the multi-word list plus the words below, so a word that counts in a
    // longer span also stops a single word.
    std::unordered_set<std::string> all = multiWord;
    all.insert({"go", "goes", "went", "come", "comes", "came", "get", "got", "take", "took", "make", "made", "say",
                "said", "see", "saw", "know", "knew", "think", "thought", "just", "also", "only", "even", "still",
                "now", "here", "there", "very", "well", "back", "way", "own", "new", "old", "good", "great", "first",
                "last"});
    // A set drops repeated words silently, so the sizes check the lists typed here first: 83 words
    // and 39 more make 122 only if none occurs twice.
    EXPECT_EQ(multiWord.size(), 83u);
    EXPECT_EQ(all.size(), 122u);
    EXPECT_EQ(VocabularyRescorer::multiWordStopwords(), multiWord);
    EXPECT_EQ(VocabularyRescorer::stopwords(), all);
}

TEST(ConstrainedCtcEvaluation, ReasonsWithoutScoresSayWhatIsMissing) {
    struct Row {
        const char* reason;
        bool performed;
        bool passed;
        const char* said;
    };
    // A reason without a spaced comparison sign comes back as it is. Otherwise the flags pick the
    // sentence: a comparison that was not performed is unavailable, and one that was is passed or
    // rejected. The fourth and fifth rows share one reason text and differ in the performed flag
    // alone.
    const Row table[] = {
        {"No tokenizer available", false, false, "No tokenizer available"},
        {"Empty tokens for original phrase", false, false, "Empty tokens for original phrase"},
        {"CTC-vs-CTC: 'A'=1.00 > 'a'=-inf", true, true,
         "CTC comparison passed: one or more finite diagnostic scores were unavailable"},
        {"CTC-vs-CTC: 'A'=-inf <= 'a'=-inf", true, false,
         "CTC comparison rejected: one or more finite diagnostic scores were unavailable"},
        {"CTC-vs-CTC: 'A'=-inf <= 'a'=-inf", false, false,
         "CTC comparison unavailable: required finite score evidence was missing"},
        {"CTC-vs-CTC: 'A'>'a'", true, true, "CTC-vs-CTC: 'A'>'a'"},  // no spaced comparison sign
    };
    for (const Row& row : table)
        EXPECT_EQ(VocabularyRescorer::nonNumericComparisonReason(row.reason, row.performed, row.passed), row.said)
            << row.reason;
}

}  // namespace
