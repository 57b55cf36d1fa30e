#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "../ctc/CtcTestSupport.h"
#include "RescorerTestSupport.h"
#include "VocabularyRescorerProbe.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/rescorer/VocabularyRescorer.h"
#include "aurivox/shared/download/LogCapture.h"

using namespace aurivox;
using namespace aurivox::testing;

namespace {

using WordCentricEvidence = VocabularyRescorer::CandidateEvidence;

// The rescorer's messages in a captured log, in order, without the system log's prefix.
std::vector<std::string> rescorerMessages(const std::string& logged) {
    const std::string marker = ":VocabularyRescorer] ";
    std::vector<std::string> messages;
    std::istringstream text(logged);
    for (std::string line; std::getline(text, line);) {
        const auto at = line.find(marker);
        if (at != std::string::npos) messages.push_back(line.substr(at + marker.size()));
    }
    return messages;
}

bool logHolds(const std::vector<std::string>& messages, const std::string& message) {
    return std::find(messages.begin(), messages.end(), message) != messages.end();
}

class WordCentricRescoring : public ::testing::Test {
protected:
    CustomVocabularyTerm term(const std::string& text,
                              std::optional<std::vector<std::string>> aliases = std::nullopt) const {
        return termWithIds(text, tokenizer.encode(text), std::move(aliases));
    }

    // A rescorer whose entry points run the word-centric pass: with its BK-tree built (and
    // searched), or, without one, scanning every term in vocabulary order.
    VocabularyRescorer wordCentric(std::vector<CustomVocabularyTerm> terms, bool debugMode = false,
                                   bool withTree = true) const {
        std::optional<BKTree> tree;
        if (withTree) tree.emplace(terms);
        return VocabularyRescorer(CtcKeywordSpotter(CtcModels{}, tinyCtcBlank), vocabularyOf(std::move(terms)),
                                  tokenizer, debugMode, true, std::move(tree), 3, fixedConfig(false));
    }

    VocabularyRescorer::CandidateEvidenceOutput evaluate(const VocabularyRescorer& rescorer, const Utterance& heard,
                                                         float minSimilarity = 0.52f) const {
        return rescorer.ctcTokenEvaluateCandidates(heard.transcript, heard.tokens, heard.logProbs, tinyFrameDuration,
                                                   3.0f, 0.125, minSimilarity);
    }

    // Evaluated candidates as "term over phrase: outcome"; every one of them word-centric.
    static std::vector<std::string> evaluated(const std::vector<WordCentricEvidence>& candidates) {
        std::vector<std::string> lines;
        for (const WordCentricEvidence& evidence : candidates) {
            EXPECT_EQ(evidence.origin, CandidateOrigin::wordCentric) << evidence.canonicalTerm;
            lines.push_back(evidence.canonicalTerm + " over " + evidence.basePhrase + ": " +
                            std::string(evidence.legacyOutcome.rawValue()));
        }
        return lines;
    }

    const CtcTokenizer tokenizer = CtcTokenizer::load(generatedCtcSet());
};

// "open grafana" brings all three terms up for the word "open". Open Grafana is what the span
// reads already, Open Graph would take a phrase that is another term, and Go is shorter than
// the vocabulary's three characters: none of them reaches the comparison.
TEST_F(WordCentricRescoring, SpansThatReadAsATermOrAsAnotherTermAndShortTermsAreSkipped) {
    const Utterance heard = utteranceOf(tokenizer, {{"open grafana", "open grafana"}});
    LogCapture log;
    const auto evidence = evaluate(wordCentric({term("Go"), term("Open Graph"), term("Open Grafana")}, true), heard);
    const auto messages = rescorerMessages(log.release());
    EXPECT_EQ(evaluated(evidence.candidates), std::vector<std::string>{});
    EXPECT_TRUE(logHolds(messages, "  Skipping 'Open Graph': phrase 'open grafana' matches another vocab term"))
        << ::testing::PrintToString(messages);
    for (const std::string& message : messages) {
        EXPECT_EQ(message.find("Skipping 'Open Grafana'"), std::string::npos) << message;
        EXPECT_EQ(message.find("[MULTI] 'open grafana'"), std::string::npos) << message;
    }

    // A word that resembles a term of two characters gives it as a candidate, and nothing more.
    const Utterance goo = utteranceOf(tokenizer, {{"goo", "go"}});
    LogCapture shortLog;
    EXPECT_TRUE(evaluate(wordCentric({term("Go")}, true), goo).candidates.empty());
    const auto shortMessages = rescorerMessages(shortLog.release());
    EXPECT_TRUE(logHolds(shortMessages, "  'goo' -> 1 candidates: Go(sim=0.67, span=1)"))
        << ::testing::PrintToString(shortMessages);
    for (const std::string& message : shortMessages) EXPECT_EQ(message.find("'goo' vs 'Go'"), std::string::npos);
}

// The other term's form may be an alias too; the candidate's own alias is no obstacle.
TEST_F(WordCentricRescoring, APhraseThatIsAnAliasSkipsOnlyTheTermsItDoesNotBelongTo) {
    const Utterance heard = utteranceOf(tokenizer, {{"open grafana", "open grafana"}});
    LogCapture log;
    const auto others = evaluate(wordCentric({term("Open Graph"), term("Sesame", {{"open grafana"}})}, true), heard);
    const auto messages = rescorerMessages(log.release());
    EXPECT_EQ(evaluated(others.candidates), std::vector<std::string>{});
    EXPECT_TRUE(logHolds(messages, "  Skipping 'Open Graph': phrase 'open grafana' matches another vocab term"))
        << ::testing::PrintToString(messages);

    const auto own = evaluate(wordCentric({term("Open Graph", {{"open grafana"}})}), heard);
    EXPECT_EQ(evaluated(own.candidates), std::vector<std::string>{"Open Graph over open grafana: applied"});
    ASSERT_EQ(own.candidates.size(), 1u);
    EXPECT_EQ(own.candidates[0].wordRange, (IndexRange{0, 2}));
    EXPECT_FALSE(own.candidates[0].matchedAlias.has_value());
}

// With the pass's minSimilarity 0.5, the one word "kubexxxxxes" (6/11 like Kubernetes) is
// compared, while the span "kubexx xxxes" (0.52) falls below the 0.55 of longer spans.
TEST_F(WordCentricRescoring, SpansOfTwoWordsOrMoreNeedASimilarityOfAtLeastFiftyFiveHundredths) {
    const VocabularyRescorer rescorer = wordCentric({term("Kubernetes")}, true, false);
    const Utterance oneWord = utteranceOf(tokenizer, {{"kubexxxxxes", "kubernetes"}});
    const auto one = evaluate(rescorer, oneWord, 0.5f);
    EXPECT_EQ(evaluated(one.candidates), std::vector<std::string>{"Kubernetes over kubexxxxxes: applied"});
    ASSERT_EQ(one.candidates.size(), 1u);
    EXPECT_NEAR(one.candidates[0].similarity, 6.0f / 11.0f, 1e-6f);

    const Utterance twoWords = utteranceOf(tokenizer, {{"kubexx xxxes", "kubernetes"}});
    LogCapture log;
    const auto two = evaluate(rescorer, twoWords, 0.5f);
    const auto messages = rescorerMessages(log.release());
    EXPECT_EQ(evaluated(two.candidates), std::vector<std::string>{});
    EXPECT_TRUE(logHolds(messages, "  'kubexx' -> 1 candidates: Kubernetes(sim=0.52, span=2)"))
        << ::testing::PrintToString(messages);
    EXPECT_EQ(rescorer.ctcTokenRescore(twoWords.transcript, twoWords.tokens, twoWords.logProbs, tinyFrameDuration,
                                       3.0f, 0.125, 0.5f)
                  .text,
              "kubexx xxxes");

    // A term's own threshold counts the same way: 0.5 of its own gives the span no way past 0.55.
    CustomVocabularyTerm lenient = term("Kubernetes");
    lenient.minSimilarity = 0.5f;
    EXPECT_TRUE(evaluate(wordCentric({lenient}, false, false), twoWords, 0.52f).candidates.empty());
}

TEST_F(WordCentricRescoring, StopwordsSkipOneWordAndRaiseTheThresholdOfLongerSpans) {
    const Utterance heard =
        utteranceOf(tokenizer, {{"the", "the"}, {"good riches", "goodrich"}, {"at riches", "atrich"}});
    LogCapture log;
    const auto evidence = evaluate(wordCentric({term("Thea"), term("Goodrich"), term("Atrich")}, true), heard);
    const auto messages = rescorerMessages(log.release());
    // The tree finds Goodrich twice over "good riches": run together (0.73) and as a phrase.
    EXPECT_EQ(evaluated(evidence.candidates),
              (std::vector<std::string>{"Goodrich over good riches: applied",
                                        "Goodrich over good riches: supersededByOverlap"}));
    EXPECT_TRUE(logHolds(messages, "    [STOPWORD] 'the' is a stopword, skipping replacement with 'Thea'"))
        << ::testing::PrintToString(messages);
    EXPECT_TRUE(logHolds(messages, "    [STOPWORD] span 'at riches' contains stopword, raising threshold to 0.85"))
        << ::testing::PrintToString(messages);
    for (const std::string& message : messages) EXPECT_EQ(message.find("span 'good riches'"), std::string::npos);
}

TEST_F(WordCentricRescoring, TheDebugLinesOpenWithTheSettingsAndListFiveCandidatesAWord) {
    const Utterance heard = utteranceOf(tokenizer, {{"we", "we"}, {"kuber netes", "kubernetes"}});
    LogCapture log;
    const auto output = wordCentric({term("Kubernetes")}, true)
                            .ctcTokenRescore(heard.transcript, heard.tokens, heard.logProbs, tinyFrameDuration, 3.0f,
                                             0.125, 0.52f);
    EXPECT_EQ(output.text, "we Kubernetes");
    const auto messages = rescorerMessages(log.release());
    ASSERT_GE(messages.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(messages.begin(), messages.begin() + 5),
              (std::vector<std::string>{"=== VocabularyRescorer (Constrained CTC - Word-Centric) ===",
                                        "Words: 3, Frames: 29, Vocab: 1", "Frame duration: 0.0625s",
                                        "CBW: 3.0, Margin: 0.125s, MinSimilarity: 0.52",
                                        "Mode: BK-tree O(W \u00D7 log V)"}));
    EXPECT_TRUE(logHolds(messages, "  'kuber' -> 2 candidates: Kubernetes(sim=1.00, span=2), "
                                   "Kubernetes(sim=0.91, span=2)"))
        << ::testing::PrintToString(messages);

    // Six terms alike for one word: all six are counted, the first five (vocabulary order, the
    // same similarity) shown.
    std::vector<CustomVocabularyTerm> six;
    for (const char last : {'a', 'b', 'c', 'd', 'f', 'g'}) six.push_back(term(std::string("Kubernete") + last));
    const Utterance kubernetez = utteranceOf(tokenizer, {{"kubernetez", "kubernetes"}});
    LogCapture listed;
    evaluate(wordCentric(six, true, false), kubernetez);
    EXPECT_TRUE(logHolds(rescorerMessages(listed.release()),
                         "  'kubernetez' -> 6 candidates: Kubernetea(sim=0.90, span=1)"
                         ", Kuberneteb(sim=0.90, span=1), Kubernetec(sim=0.90, span=1)"
                         ", Kuberneted(sim=0.90, span=1), Kubernetef(sim=0.90, span=1)"));

    // Reached without the tree setting (as the boosting session may), the pass says so.
    const VocabularyRescorer scanning = matrixRescorer({term("Kubernetes")}, tokenizer, true, fixedConfig(false));
    LogCapture linear;
    const auto scanned = VocabularyRescorerProbe::wordCentricPass(scanning, heard.transcript, heard.tokens,
                                                                  heard.logProbs, tinyFrameDuration, 3.0f, 0.125,
                                                                  0.52f);
    EXPECT_EQ(scanned.text, "we Kubernetes");
    const auto linearMessages = rescorerMessages(linear.release());
    ASSERT_GE(linearMessages.size(), 5u);
    EXPECT_EQ(linearMessages[0], "=== VocabularyRescorer (Constrained CTC - Word-Centric) ===");
    EXPECT_EQ(linearMessages[4], "Mode: Linear scan O(W \u00D7 V)");

    // Without debug lines, nothing of the pass is logged.
    LogCapture quiet;
    wordCentric({term("Kubernetes")})
        .ctcTokenRescore(heard.transcript, heard.tokens, heard.logProbs, tinyFrameDuration, 3.0f, 0.125, 0.52f);
    EXPECT_EQ(rescorerMessages(quiet.release()), std::vector<std::string>{});
}

}  // namespace
