#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "RescorerTestSupport.h"
#include "VocabularyRescorerProbe.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/rescorer/VocabularyRescorer.h"
#include "aurivox/shared/download/LogCapture.h"

using namespace aurivox;
using namespace aurivox::testing;
using Probe = VocabularyRescorerProbe;
using Pending = Probe::Pending;
using Word = Probe::Word;
using Outcome = LegacyApplicationOutcome;

namespace {

// A pending replacement of the words at `span` by `replacement`, with its evidence number.
Pending pendingOf(int id, std::vector<int> span, float similarity, const std::string& replacement = "X",
                  const std::string& phrase = "") {
    Pending pending;
    pending.candidateID = id;
    pending.candidate.originalPhrase = phrase;
    pending.candidate.vocabTerm = replacement;
    pending.candidate.similarity = similarity;
    pending.candidate.spanLength = static_cast<int>(span.size());
    pending.candidate.spanIndices = std::move(span);
    pending.result.shouldReplace = true;
    pending.result.comparisonWasPerformed = true;
    pending.result.originalScore = -3.0f;
    pending.result.boostedVocabScore = 1.5f;
    pending.result.replacement = replacement;
    pending.result.reason = "CTC-vs-CTC: '" + replacement + "'=1.50 > '" + phrase + "'=-3.00";
    pending.similarity = similarity;
    return pending;
}

std::vector<Word> wordsOf(const std::vector<std::string>& texts) {
    std::vector<Word> words;
    for (std::size_t i = 0; i < texts.size(); ++i)
        words.push_back({texts[i], static_cast<double>(i), static_cast<double>(i) + 0.5,
                         IndexRange{static_cast<int>(i), static_cast<int>(i) + 1}});
    return words;
}

std::vector<int> idsOf(const std::vector<Pending>& pending) {
    std::vector<int> ids;
    for (const Pending& p : pending) ids.push_back(p.candidateID.value_or(-1));
    return ids;
}

TEST(PendingReplacementArbitration, CloserBucketsThenShorterSpansThenHigherSimilarityWin) {
    struct Row {
        const char* name;
        std::vector<Pending> pending;
        std::set<int> occupied;
        std::vector<int> selected;
        std::set<int> superseded;
    };
    const Row table[] = {
        {"0.81 and 0.84 fall in buckets 16 and 17",
         {pendingOf(0, {2}, 0.81f), pendingOf(1, {2}, 0.84f)}, {}, {1}, {0}},
        {"0.80 and 0.82 share bucket 16: the shorter span wins",
         {pendingOf(0, {2, 3}, 0.82f), pendingOf(1, {2}, 0.80f)}, {}, {1}, {0}},
        {"equal spans in one bucket: the higher similarity wins",
         {pendingOf(0, {2}, 0.80f), pendingOf(1, {2}, 0.82f)}, {}, {1}, {0}},
        {"one word against two in one bucket",
         {pendingOf(0, {2, 3}, 0.81f), pendingOf(1, {3}, 0.80f)}, {}, {1}, {0}},
        {"exact ties keep the order of collection",
         {pendingOf(0, {1}, 0.8f), pendingOf(1, {1}, 0.8f)}, {}, {0}, {1}},
        {"replacements apart both stay, in arbitration order",
         {pendingOf(0, {0}, 0.6f), pendingOf(1, {3}, 0.9f)}, {}, {1, 0}, {}},
        {"a word already replaced", {pendingOf(0, {1, 2}, 0.9f), pendingOf(1, {3}, 0.7f)}, {2}, {1}, {0}},
    };
    for (const Row& row : table) {
        const Probe::Arbitration result = Probe::arbitrate(row.pending, row.occupied);
        EXPECT_EQ(idsOf(result.selected), row.selected) << row.name;
        EXPECT_EQ(result.superseded, row.superseded) << row.name;
    }
    // Without evidence nothing is numbered, and a loser leaves no trace.
    Pending anonymous = pendingOf(0, {1}, 0.7f);
    anonymous.candidateID.reset();
    EXPECT_TRUE(Probe::arbitrate({pendingOf(1, {1}, 0.9f), anonymous}).superseded.empty());
}

TEST(RescoringFinalization, TheWinnerIsAppliedAndTheOverlappedOneSuperseded) {
    const VocabularyRescorer rescorer = matrixRescorer({}, std::nullopt);
    Probe::Collector collector = Probe::collector("we ran kuber netes", {"we", "ran", "kuber", "netes"});
    std::vector<Pending> pending{pendingOf(0, {2, 3}, 0.81f, "Kubernetes", "kuber netes"),
                                 pendingOf(1, {3}, 0.80f, "Netflix", "netes")};
    // Evidence as the passes record it, plus one rejected candidate.
    VocabularyRescorer::CTCMatchResult rejected = pending[0].result;
    rejected.shouldReplace = false;
    Probe::record(pending[0].candidate, pending[0].result, &collector);
    Probe::record(pending[1].candidate, pending[1].result, &collector);
    Probe::record(pending[0].candidate, rejected, &collector);

    const auto output = Probe::finalize(rescorer, pending, wordsOf(collector.baseWords), &collector);
    EXPECT_EQ(output.text, "we ran kuber Netflix");
    ASSERT_EQ(output.replacements.size(), 1u);
    EXPECT_EQ(output.replacements[0], (VocabularyRescorer::RescoringResult{
                                          "netes", -3.0f, "Netflix", 1.5f, true, "CTC-vs-CTC: 'Netflix'=1.50 > 'netes'=-3.00"}));
    EXPECT_TRUE(output.wasModified);
    EXPECT_TRUE(output.detectedTerms.empty());
    ASSERT_EQ(collector.candidates.size(), 3u);
    EXPECT_EQ(collector.candidates[0].legacyOutcome, Outcome::supersededByOverlap);
    EXPECT_EQ(collector.candidates[1].legacyOutcome, Outcome::applied);
    EXPECT_EQ(collector.candidates[2].legacyOutcome, Outcome::rejectedByComparison);
}

TEST(RescoringFinalization, ReplacementsKeepThePunctuationAroundTheirWords) {
    struct Row {
        std::vector<std::string> words;
        std::vector<int> span;
        const char* replacement;
        const char* text;
    };
    const Row table[] = {
        {{"we", "use", "kubernetes,", "daily"}, {2}, "Kubernetes", "we use Kubernetes, daily"},
        {{"say", "\"kuber", "netes\",", "now"}, {1, 2}, "Kubernetes", "say \"Kubernetes\", now"},
        {{"le", "\u00ABkubernetis\u00BB."}, {1}, "Kubernetes", "le \u00ABKubernetes\u00BB."},
        {{"a", "b", "c", "d", "e"}, {1, 2}, "X", "a X d e"},      // no double space
        {{"a", "b", "c", "d", "e"}, {3, 4}, "X", "a b c X"},
        {{"hello?", "there"}, {0}, "Hi", "Hi there"},             // no lexical core: nothing kept
        {{"(kuber", "netes)"}, {0, 1}, "Kubernetes", "Kubernetes"},
    };
    const VocabularyRescorer rescorer = matrixRescorer({}, std::nullopt);
    for (const Row& row : table) {
        const auto output = Probe::finalize(rescorer, {pendingOf(0, row.span, 0.9f, row.replacement)}, wordsOf(row.words));
        EXPECT_EQ(output.text, row.text);
    }
}

TEST(RescoringFinalization, AnUnchangedTextIsRejoinedWithSingleSpaces) {
    LogCapture log;
    const VocabularyRescorer rescorer = matrixRescorer({}, std::nullopt, true);
    const auto output = Probe::finalize(rescorer, {}, wordsOf({"a", "b,", "c"}));
    EXPECT_EQ(output, (VocabularyRescorer::RescoreOutput{"a b, c", {}, false, {}}));
    const std::string logged = log.release();
    EXPECT_NE(logged.find("Final: a b, c"), std::string::npos) << logged;
    EXPECT_NE(logged.find("Replacements: 0"), std::string::npos) << logged;
    EXPECT_NE(logged.find(std::string(43, '=')), std::string::npos) << logged;
}

TEST(RescoringFinalization, TokenRangesOfSpansNeedConsecutiveWordsAndTokens) {
    struct Row {
        const char* name;
        std::vector<int> span;
        std::vector<std::optional<IndexRange>> ranges;
        std::optional<IndexRange> range;
    };
    const std::optional<IndexRange> none;
    const Row table[] = {
        {"positions 2 and 4", {2, 4}, {IndexRange{0, 1}, IndexRange{1, 3}, IndexRange{3, 5}, IndexRange{5, 7},
                                       IndexRange{7, 9}}, none},
        {"tokens following each other", {2, 3}, {IndexRange{0, 1}, IndexRange{1, 5}, IndexRange{5, 7},
                                                 IndexRange{7, 9}}, IndexRange{5, 9}},
        {"a token between", {2, 3}, {IndexRange{0, 1}, IndexRange{1, 5}, IndexRange{5, 7}, IndexRange{8, 9}}, none},
        {"a word without tokens", {1, 2}, {IndexRange{0, 1}, none, IndexRange{2, 3}}, none},
        {"the first word without tokens", {1}, {IndexRange{0, 1}, none}, none},
        {"one word", {1}, {IndexRange{0, 1}, IndexRange{1, 4}}, IndexRange{1, 4}},
        {"a position past the words", {1, 2}, {IndexRange{0, 1}, IndexRange{1, 2}}, none},
        {"no positions", {}, {IndexRange{0, 1}}, none},
    };
    for (const Row& row : table) {
        std::vector<Word> words;
        for (const auto& range : row.ranges) words.push_back({"w", 0.0, 1.0, range});
        EXPECT_EQ(Probe::tokenRange(row.span, words), row.range) << row.name;
    }
}

TEST(RescoringEvidence, RecordsRangesOnlyWhereTheTextReadsAsThePhrase) {
    using Candidate = VocabularyRescorer::CTCMatchCandidate;
    Probe::Collector collector = Probe::collector("Le café «kubernetis», très", {"Le", "café", "«kubernetis»,", "très"});
    const auto candidate = [](std::string phrase, std::vector<int> span) {
        Candidate c;
        c.origin = CandidateOrigin::spotterRescue;
        c.originalPhrase = std::move(phrase);
        c.vocabTerm = "Kubernetes";
        c.spanLength = static_cast<int>(span.size());
        c.spanIndices = std::move(span);
        c.spanStartTime = 1.0;
        c.spanEndTime = std::numeric_limits<double>::infinity();
        return c;
    };
    VocabularyRescorer::CTCMatchResult result;
    result.comparisonWasPerformed = true;
    result.shouldReplace = true;
    result.rawVocabularyCTCScore = 0.5f;
    result.rawOriginalCTCScore = -std::numeric_limits<float>::infinity();
    result.effectiveBoost = 4.5f;
    result.reason = "CTC-vs-CTC: 'Kubernetes'=5.00 > 'x'=-inf";

    EXPECT_EQ(Probe::record(candidate("café «kubernetis»,", {1, 2}), result, &collector), 0);
    EXPECT_EQ(Probe::record(candidate("kubernetes", {2}), result, &collector), 1);  // the text reads otherwise
    EXPECT_EQ(Probe::record(candidate("Le café", {0, 2}), result, &collector), 2);  // not consecutive
    EXPECT_EQ(Probe::record(candidate("très x", {3, 4}), result, &collector), 3);   // past the words
    EXPECT_EQ(Probe::record(candidate("x", {2}), result, nullptr), std::nullopt);
    ASSERT_EQ(collector.candidates.size(), 4u);
    const auto& first = collector.candidates[0];
    EXPECT_EQ(first.wordRange, (IndexRange{1, 3}));
    EXPECT_EQ(first.baseTextUTF8Range, (IndexRange{3, 21}));
    EXPECT_EQ(first.rawOriginalCTCScore, std::nullopt);
    EXPECT_EQ(first.startTime, 1.0);
    EXPECT_EQ(first.endTime, std::nullopt);
    EXPECT_TRUE(first.comparisonPassed);
    EXPECT_EQ(first.legacyOutcome, Outcome::applied);
    EXPECT_EQ(first.reason, "CTC comparison passed: one or more finite diagnostic scores were unavailable");
    EXPECT_EQ(collector.candidates[1].baseTextUTF8Range, std::nullopt);
    EXPECT_EQ(collector.candidates[2].wordRange, (IndexRange{0, 0}));
    EXPECT_EQ(collector.candidates[2].baseTextUTF8Range, std::nullopt);
    EXPECT_EQ(collector.candidates[3].wordRange, (IndexRange{3, 5}));
    EXPECT_EQ(collector.candidates[3].baseTextUTF8Range, std::nullopt);
}

}  // namespace
