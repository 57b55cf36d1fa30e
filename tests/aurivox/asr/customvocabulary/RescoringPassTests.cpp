#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../ctc/CtcTestSupport.h"
#include "RescorerTestSupport.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/rescorer/VocabularyRescorer.h"
#include "aurivox/shared/download/LogCapture.h"

using namespace aurivox;
using namespace aurivox::testing;
using Evidence = VocabularyRescorer::CandidateEvidence;
using Outcome = LegacyApplicationOutcome;

namespace {

bool rescoringPassContains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class RescoringPass : public ::testing::Test {
protected:
    CustomVocabularyTerm term(const std::string& text,
                              std::optional<std::vector<std::string>> aliases = std::nullopt) const {
        return termWithIds(text, tokenizer.encode(text), std::move(aliases));
    }

    // Evaluated candidates as "term over phrase: outcome".
    static std::vector<std::string> summary(const std::vector<Evidence>& candidates) {
        std::vector<std::string> lines;
        for (const Evidence& evidence : candidates)
            lines.push_back(evidence.canonicalTerm + " over " + evidence.basePhrase + ": " +
                            std::string(evidence.legacyOutcome.rawValue()));
        return lines;
    }

    const CtcTokenizer tokenizer = CtcTokenizer::load(generatedCtcSet());
};

TEST_F(RescoringPass, ABrandHeardAsTwoWordsBecomesTheTermThroughTheCompound) {
    const Utterance heard = utteranceOf(tokenizer, {{"we", "we"}, {"run", "run"}, {"kuber netes", "kubernetes"},
                                                    {"daily", "daily"}});
    for (const bool wordCentric : {false, true}) {
        const VocabularyRescorer rescorer =
            matrixRescorer({term("Kubernetes")}, tokenizer, false, fixedConfig(false), tinyCtcBlank, wordCentric);
        const auto output = rescorer.ctcTokenRescore(heard.transcript, heard.tokens, heard.logProbs,
                                                     tinyFrameDuration, 3.0f, 0.125, 0.52f);
        EXPECT_EQ(output.text, "we run Kubernetes daily") << wordCentric;
        EXPECT_TRUE(output.wasModified);
        ASSERT_EQ(output.replacements.size(), 1u);
        EXPECT_EQ(output.replacements[0].originalWord, "kuber netes");
        EXPECT_EQ(output.replacements[0].replacementWord, "Kubernetes");
        EXPECT_TRUE(output.replacements[0].shouldReplace);
        EXPECT_EQ(output.replacements[0].reason.rfind("CTC-vs-CTC (multi-word): 'Kubernetes'=", 0), 0u)
            << output.replacements[0].reason;
        EXPECT_TRUE(output.detectedTerms.empty());

        const auto evidence = rescorer.ctcTokenEvaluateCandidates(heard.transcript, heard.tokens, heard.logProbs,
                                                                  tinyFrameDuration, 3.0f, 0.125, 0.52f);
        EXPECT_EQ(evidence.baseText, heard.transcript);
        EXPECT_EQ(evidence.baseWords, (std::vector<std::string>{"we", "run", "kuber", "netes", "daily"}));
        // "run kuber netes" reads as the term too (0.77, three words run together), and loses
        // the overlap to the closer two-word compound. The tree search also finds the term as
        // the phrase "kuber netes" (0.91), which loses to the compound over the same words.
        std::vector<std::string> expected{"Kubernetes over run kuber netes: supersededByOverlap",
                                          "Kubernetes over kuber netes: applied"};
        if (wordCentric) expected.push_back("Kubernetes over kuber netes: supersededByOverlap");
        EXPECT_EQ(summary(evidence.candidates), expected);
        ASSERT_GE(evidence.candidates.size(), 2u);
        EXPECT_EQ(evidence.candidates[0].wordRange, (IndexRange{1, 4}));
        const Evidence& found = evidence.candidates[1];
        EXPECT_EQ(found.candidateID, 1);
        EXPECT_EQ(found.origin, wordCentric ? CandidateOrigin::wordCentric : CandidateOrigin::termCentricSingleWord);
        EXPECT_EQ(found.basePhrase, "kuber netes");
        EXPECT_EQ(found.wordRange, (IndexRange{2, 4}));
        EXPECT_EQ(found.tokenRange, (IndexRange{2, 4}));
        EXPECT_EQ(found.baseTextUTF8Range, (IndexRange{7, 18}));
        EXPECT_TRUE(found.comparisonPassed);
        EXPECT_EQ(found.legacyOutcome, Outcome::applied);
        if (!wordCentric) {
            EXPECT_FLOAT_EQ(found.similarity, 1.0f);
        }
    }
}

TEST_F(RescoringPass, AWordThatIsAnotherTermsAliasGoesOnlyToThatTerm) {
    const Utterance heard = utteranceOf(tokenizer, {{"open", "open"}, {"grafene", "graphene"}});
    LogCapture log;
    const VocabularyRescorer rescorer = matrixRescorer({term("Grafana"), term("Graphene", {{"grafene"}})}, tokenizer,
                                                       true, fixedConfig(false));
    const auto evidence = rescorer.ctcTokenEvaluateCandidates(heard.transcript, heard.tokens, heard.logProbs,
                                                              tinyFrameDuration, 3.0f, 0.125, 0.52f);
    ASSERT_EQ(evidence.candidates.size(), 1u) << ::testing::PrintToString(summary(evidence.candidates));
    EXPECT_EQ(evidence.candidates[0].canonicalTerm, "Graphene");
    EXPECT_EQ(evidence.candidates[0].matchedAlias, "grafene");
    EXPECT_EQ(evidence.candidates[0].basePhrase, "grafene");
    EXPECT_FLOAT_EQ(evidence.candidates[0].similarity, 1.0f);
    EXPECT_EQ(evidence.candidates[0].legacyOutcome, Outcome::applied);
    const std::string logged = log.release();
    EXPECT_TRUE(rescoringPassContains(logged, "=== VocabularyRescorer (Constrained CTC - Term-Centric) ===")) << logged;
    EXPECT_TRUE(rescoringPassContains(logged, "CBW: 3.0, Margin: 0.125s, MinSimilarity: 0.52")) << logged;
    EXPECT_TRUE(rescoringPassContains(logged, "  Skipping 'Grafana': word 'grafene' matches another vocab term")) << logged;
}

TEST_F(RescoringPass, WordsRunTogetherWithinTheCompoundLimits) {
    struct Row {
        const char* recognized;
        const char* term;
        std::vector<std::string> phrases;  // the spans that reach the comparison
    };
    const Row table[] = {
        {"kubexx xxxes", "Kubernetes", {}},                // 0.545: below the floor of two-word spans
        {"kubexxxxxes", "Kubernetes", {"kubexxxxxes"}},   // the same similarity for one long word
        {"ad a", "Ada", {}},                               // no compound for three characters
        {"av onn", "Avon", {"av onn"}},
        {"av avon", "Avon", {}},                           // the next word already reads as the term
        {"zel ko vas", "Zelkova", {"zel ko"}},             // no three-word compound for seven characters
        {"zel ko vas", "Zelkovas", {"zel ko vas", "ko vas"}},
    };
    for (const Row& row : table) {
        const Utterance heard = utteranceOf(tokenizer, {{row.recognized, row.term}});
        const VocabularyRescorer rescorer = matrixRescorer({term(row.term)}, tokenizer, false, fixedConfig(false));
        const auto evidence = rescorer.ctcTokenEvaluateCandidates(heard.transcript, heard.tokens, heard.logProbs,
                                                                  tinyFrameDuration, 3.0f, 0.125, 0.52f);
        std::vector<std::string> phrases;
        for (const Evidence& candidate : evidence.candidates) {
            phrases.push_back(candidate.basePhrase);
            EXPECT_EQ(candidate.origin, CandidateOrigin::termCentricSingleWord) << row.recognized;
        }
        EXPECT_EQ(phrases, row.phrases) << row.recognized << " / " << row.term;
    }
}

TEST_F(RescoringPass, ShortTermsAndPhrasesOfAnotherTermAreSkippedWithTheirLines) {
    const Utterance heard = utteranceOf(tokenizer, {{"open grafana", "open grafana"}});
    LogCapture log;
    const VocabularyRescorer rescorer =
        matrixRescorer({term("Go"), term("Open Graph"), term("Open Grafana")}, tokenizer, true, fixedConfig(false));
    const auto evidence = rescorer.ctcTokenEvaluateCandidates(heard.transcript, heard.tokens, heard.logProbs,
                                                              tinyFrameDuration, 3.0f, 0.125, 0.52f);
    // The phrase is Open Grafana already, and no other term may take it.
    EXPECT_TRUE(evidence.candidates.empty()) << ::testing::PrintToString(summary(evidence.candidates));
    const std::string logged = log.release();
    EXPECT_TRUE(rescoringPassContains(logged, "  Skipping 'Go': too short (2 < 3 chars)")) << logged;
    EXPECT_TRUE(rescoringPassContains(logged,
                         "  [MULTI] Skipping 'Open Graph': phrase 'open grafana' matches another vocab term"))
        << logged;
    EXPECT_FALSE(rescoringPassContains(logged, "Skipping 'Open Grafana'")) << logged;
}

TEST_F(RescoringPass, StopwordsKeepTheAndRaiseSpansWithAtButNotWithGood) {
    const Utterance heard = utteranceOf(
        tokenizer, {{"the", "the"}, {"good riches", "goodrich"}, {"at riches", "atrich"}});
    LogCapture log;
    const VocabularyRescorer rescorer =
        matrixRescorer({term("Thea"), term("Goodrich"), term("Atrich")}, tokenizer, true, fixedConfig(false));
    const auto evidence = rescorer.ctcTokenEvaluateCandidates(heard.transcript, heard.tokens, heard.logProbs,
                                                              tinyFrameDuration, 3.0f, 0.125, 0.52f);
    // "the" resembles Thea (0.75) and "at riches" Atrich (0.75), but only "good riches" (0.8)
    // reaches the comparison.
    EXPECT_EQ(summary(evidence.candidates), (std::vector<std::string>{"Goodrich over good riches: applied"}));
    const std::string logged = log.release();
    EXPECT_TRUE(rescoringPassContains(logged, "    [STOPWORD] 'the' is a stopword, skipping replacement with 'Thea'")) << logged;
    EXPECT_TRUE(rescoringPassContains(logged, "    [STOPWORD] span 'at riches' contains stopword, raising threshold to 0.85"))
        << logged;
    EXPECT_FALSE(rescoringPassContains(logged, "span 'good riches'")) << logged;
}

TEST_F(RescoringPass, TheRescueRunsOnlyForTenTermsOrFewer) {
    // Kubernetes is heard where "cool beans" was recognized: the text alone never finds it.
    const Utterance heard =
        utteranceOf(tokenizer, {{"we", "we"}, {"cool beans", "kubernetes"}, {"daily", "daily"}});
    std::vector<CustomVocabularyTerm> terms{term("Kubernetes")};
    for (char c = 'a'; c < 'j'; ++c) terms.push_back(termWithIds(std::string("Zyzzyv") + c, {0}));  // never heard
    for (const int count : {10, 11}) {
        if (static_cast<int>(terms.size()) < count) terms.push_back(termWithIds("Zyzzyvz", {0}));
        ASSERT_EQ(static_cast<int>(terms.size()), count);
        const VocabularyRescorer rescorer = matrixRescorer(terms, tokenizer, false, fixedConfig(true));
        const auto output = rescorer.ctcTokenRescore(heard.transcript, heard.tokens, heard.logProbs,
                                                     tinyFrameDuration, 3.0f, 0.125, 0.52f);
        const auto evidence = rescorer.ctcTokenEvaluateCandidates(heard.transcript, heard.tokens, heard.logProbs,
                                                                  tinyFrameDuration, 3.0f, 0.125, 0.52f);
        if (count == 10) {
            EXPECT_EQ(output.text, "we Kubernetes daily");
            ASSERT_EQ(evidence.candidates.size(), 1u);
            EXPECT_EQ(evidence.candidates[0].origin, CandidateOrigin::spotterRescue);
            EXPECT_EQ(evidence.candidates[0].basePhrase, "cool beans");
            EXPECT_EQ(evidence.candidates[0].wordRange, (IndexRange{1, 3}));
            EXPECT_EQ(evidence.candidates[0].legacyOutcome, Outcome::applied);
        } else {
            EXPECT_EQ(output.text, "we cool beans daily");
            EXPECT_FALSE(output.wasModified);
            EXPECT_TRUE(evidence.candidates.empty());
        }
    }
}

TEST_F(RescoringPass, EvidenceLocatesSpansInMultibyteTextAndTellsEveryOutcome) {
    const Utterance heard = utteranceOf(tokenizer, {{"Le", "le"},
                                                    {"café", "café"},
                                                    {"«kubernetis»,", "kubernetes"},
                                                    {"très", "très"},
                                                    {"bien", "bien"}});
    ASSERT_EQ(heard.transcript, "Le café «kubernetis», très bien");
    const std::vector<CustomVocabularyTerm> terms{term("Kubernetes"), term("Kubernets"), term("Cafés")};
    const VocabularyRescorer rescorer = matrixRescorer(terms, tokenizer, false, fixedConfig(false));
    const auto output = rescorer.ctcTokenRescore(heard.transcript, heard.tokens, heard.logProbs, tinyFrameDuration,
                                                 1.0f, 0.125, 0.52f);
    EXPECT_EQ(output.text, "Le café «Kubernetes», très bien");

    const auto evidence = rescorer.ctcTokenEvaluateCandidates(heard.transcript, heard.tokens, heard.logProbs,
                                                              tinyFrameDuration, 1.0f, 0.125, 0.52f);
    // Both spellings beat the recognized word; the first in vocabulary order keeps it. Cafés
    // would need an "s" the audio does not hold.
    EXPECT_EQ(summary(evidence.candidates),
              (std::vector<std::string>{"Kubernetes over «kubernetis»,: applied",
                                        "Kubernets over «kubernetis»,: supersededByOverlap",
                                        "Cafés over café: rejectedByComparison"}));
    ASSERT_EQ(evidence.candidates.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(evidence.candidates[static_cast<std::size_t>(i)].candidateID, i);
    // "Le " is 3 bytes, "café" 5, the guillemet 2: the word's core starts at byte 11.
    EXPECT_EQ(evidence.candidates[0].baseTextUTF8Range, (IndexRange{11, 21}));
    EXPECT_EQ(evidence.candidates[1].baseTextUTF8Range, (IndexRange{11, 21}));
    EXPECT_EQ(evidence.candidates[2].baseTextUTF8Range, (IndexRange{3, 8}));
    EXPECT_TRUE(evidence.candidates[1].comparisonPassed);
    EXPECT_FALSE(evidence.candidates[2].comparisonPassed);
    EXPECT_TRUE(evidence.candidates[2].rawVocabularyCTCScore && evidence.candidates[2].rawOriginalCTCScore &&
                evidence.candidates[2].effectiveBoost);
    EXPECT_EQ(evidence.candidates[2].reason.rfind("CTC-vs-CTC: 'Cafés'=", 0), 0u) << evidence.candidates[2].reason;
    EXPECT_EQ(evidence.candidates[2].startTime, heard.tokens[1].startTime);
    EXPECT_EQ(evidence.candidates[2].endTime, heard.tokens[1].endTime);

    const VocabularyRescorer untokenized = matrixRescorer(terms, std::nullopt, false, fixedConfig(false));
    const auto unavailable = untokenized.ctcTokenEvaluateCandidates(
        heard.transcript, heard.tokens, heard.logProbs, tinyFrameDuration, 1.0f, 0.125, 0.52f);
    EXPECT_EQ(summary(unavailable.candidates),
              (std::vector<std::string>{"Kubernetes over «kubernetis»,: unavailableEvidence",
                                        "Kubernets over «kubernetis»,: unavailableEvidence",
                                        "Cafés over café: unavailableEvidence"}));
    for (const Evidence& evidence : unavailable.candidates) {
        EXPECT_EQ(evidence.reason, "No tokenizer available");
        EXPECT_FALSE(evidence.comparisonPassed);
        EXPECT_EQ(evidence.rawOriginalCTCScore, std::nullopt);
    }
}

TEST_F(RescoringPass, SpansOfTwoAndThreeWordsCompeteForAMultiWordTerm) {
    const Utterance heard = utteranceOf(tokenizer, {{"we", "we"}, {"knew york", "new york"}});
    const VocabularyRescorer rescorer = matrixRescorer({term("New York")}, tokenizer, false, fixedConfig(false));
    const auto output = rescorer.ctcTokenRescore(heard.transcript, heard.tokens, heard.logProbs, tinyFrameDuration,
                                                 3.0f, 0.125, 0.52f);
    EXPECT_EQ(output.text, "we New York");
    const auto evidence = rescorer.ctcTokenEvaluateCandidates(heard.transcript, heard.tokens, heard.logProbs,
                                                              tinyFrameDuration, 3.0f, 0.125, 0.52f);
    // Two-word spans before three-word ones; the closer match wins the overlap.
    EXPECT_EQ(summary(evidence.candidates),
              (std::vector<std::string>{"New York over knew york: applied",
                                        "New York over we knew york: supersededByOverlap"}));
    for (const Evidence& candidate : evidence.candidates)
        EXPECT_EQ(candidate.origin, CandidateOrigin::termCentricMultiWord);
}

TEST_F(RescoringPass, WithoutWordsOrFramesTheTranscriptComesBackAsGiven) {
    const Utterance heard = utteranceOf(tokenizer, {{"kuber netes", "kubernetes"}});
    const std::string transcript = "  kuber,  netes ";
    for (const bool wordCentric : {false, true}) {
        const VocabularyRescorer rescorer =
            matrixRescorer({term("Kubernetes")}, tokenizer, false, fixedConfig(true), tinyCtcBlank, wordCentric);
        const auto noFrames = rescorer.ctcTokenRescore(transcript, heard.tokens, {}, tinyFrameDuration, 3, 0.1, 0.5f);
        EXPECT_EQ(noFrames, (VocabularyRescorer::RescoreOutput{transcript, {}, false, {}}));
        const auto noWords = rescorer.ctcTokenRescore(transcript, {}, heard.logProbs, tinyFrameDuration, 3, 0.1, 0.5f);
        EXPECT_EQ(noWords.text, transcript);
        EXPECT_TRUE(rescorer.ctcTokenEvaluateCandidates(transcript, heard.tokens, {}, tinyFrameDuration, 3, 0.1, 0.5f)
                        .candidates.empty());
    }
}

}  // namespace
