// The vocabulary rescorer's entry points and its word-centric pass: each transcript word,
// alone or with up to three following words, is looked up among the vocabulary terms, and
// every term found becomes a candidate for the constrained-CTC decision.
#include <algorithm>

#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/rescorer/VocabularyRescorer.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/rescorer/detail/JoinedWords.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/wordspotting/detail/PrintfText.h"
#include "platform/foundation/DecimalText.h"
#include "platform/foundation/Text.h"

namespace aurivox {
namespace {

using detail::printfText;
using platform::foundation::decimalText;
using platform::foundation::Text;

// The comparison is exact, so the phrase passed in must already be normalized the way the forms
// were.
bool holds(const std::vector<VocabularyRescorer::NormalizedForm>& forms, const std::string& normalized) {
    return std::any_of(forms.begin(), forms.end(), [&](const auto& form) { return form.normalized == normalized; });
}

}  // namespace

VocabularyRescorer::RescoreOutput VocabularyRescorer::ctcTokenRescore(const std::string& transcript,
                                                                      const std::vector<TokenTiming>& tokenTimings,
                                                                      const LogProbs& logProbs, double frameDuration,
                                                                      float cbw, double marginSeconds,
                                                                      float minSimilarity) const {
    // Both passes work on whole words, so the token timings are grouped first. The final nullptr
    // means that no candidate evidence is collected on this path.
    const std::vector<WordTiming> words = buildWordTimings(tokenTimings);
    if (useBKTree)
        return rescoreWithConstrainedCTCWordCentric(transcript, words, logProbs, frameDuration, cbw, marginSeconds,
                                                    minSimilarity, nullptr);
    return rescoreWithConstrainedCTCTermCentric(transcript, words, logProbs, frameDuration, cbw, marginSeconds,
                                                minSimilarity, nullptr);
}

VocabularyRescorer::CandidateEvidenceOutput VocabularyRescorer::ctcTokenEvaluateCandidates(
    const std::string& transcript, const std::vector<TokenTiming>& tokenTimings, const LogProbs& logProbs,
    double frameDuration, float cbw, double marginSeconds, float minSimilarity) const {
    // The same pass as in ctcTokenRescore runs here, but for its side effect: the rescored output
    // is dropped and what counts is the evidence the pass leaves in the collector.
    const std::vector<WordTiming> words = buildWordTimings(tokenTimings);
    CandidateEvidenceCollector collector;
    collector.baseText = transcript;
    for (const WordTiming& word : words) collector.baseWords.push_back(word.word);
    // The alignment reads baseText and baseWords, so both must be filled before this call, and all
    // three must be in place before the pass starts.
    collector.baseWordUTF8Ranges = alignBaseWordsToUTF8Ranges(collector.baseText, collector.baseWords);
    if (useBKTree)
        rescoreWithConstrainedCTCWordCentric(transcript, words, logProbs, frameDuration, cbw, marginSeconds,
                                             minSimilarity, &collector);
    else
        rescoreWithConstrainedCTCTermCentric(transcript, words, logProbs, frameDuration, cbw, marginSeconds,
                                             minSimilarity, &collector);
    // The caller gets the transcript as it came in, with no replacement applied. The words and
    // candidates are moved out, so the collector must not be read after this.
    return {transcript, std::move(collector.baseWords), std::move(collector.candidates)};
}

VocabularyRescorer::CTCMatchResult VocabularyRescorer::decideCandidate(
    const CTCMatchCandidate& candidate, float similarity, const LogProbs& logProbs, double frameDuration, float cbw,
    double marginSeconds, std::vector<PendingReplacement>& pendingReplacements,
    CandidateEvidenceCollector* candidateEvidence) const {
    // The evidence is recorded before the verdict is looked at, so rejected candidates reach
    // recordCandidateEvidence too. Only accepted ones join the pending list, each carrying the id
    // its evidence was given, if it got one.
    CTCMatchResult result = evaluateCTCMatch(candidate, logProbs, frameDuration, cbw, marginSeconds);
    const std::optional<int> id = recordCandidateEvidence(candidate, result, candidateEvidence);
    if (result.shouldReplace) pendingReplacements.push_back({id, candidate, result, similarity});
    return result;
}

VocabularyRescorer::RescoreOutput VocabularyRescorer::rescoreWithConstrainedCTCWordCentric(
    const std::string& transcript, const std::vector<WordTiming>& wordTimings, const LogProbs& logProbs,
    double frameDuration, float cbw, double marginSeconds, float minSimilarity,
    CandidateEvidenceCollector* candidateEvidence) const {
    // Without words there is nothing to replace, and without log probabilities nothing to judge a
    // replacement by, so the transcript goes back unchanged.
    if (wordTimings.empty() || logProbs.empty()) return {transcript, {}, false, {}};
    if (debugMode) {
        logger.debug("=== VocabularyRescorer (Constrained CTC - Word-Centric) ===");
        logger.debug("Words: " + std::to_string(wordTimings.size()) + ", Frames: " + std::to_string(logProbs.size()) +
                     ", Vocab: " + std::to_string(vocabulary.terms.size()));
        logger.debug("Frame duration: " + printfText("%.4f", frameDuration) + "s");
        logger.debug("CBW: " + decimalText(cbw) + ", Margin: " + decimalText(marginSeconds) +
                     "s, MinSimilarity: " + decimalText(minSimilarity));
        logger.debug(useBKTree ? "Mode: BK-tree O(W \u00D7 log V)" : "Mode: Linear scan O(W \u00D7 V)");
    }

    std::vector<WordTiming> modifiedWords = wordTimings;
    // Built once for the whole pass, because the check for phrases that are vocabulary terms
    // themselves consults it for candidate after candidate.
    const std::set<std::string> vocabularyNormalizedSet = buildVocabularyNormalizedSet();
    // A term may set its own minimum below the general one, and the lookup must not lose it. With
    // a general minimum of 0.6 and terms at 0.5 and 0.8, the floor is 0.5. The wider net is
    // harmless to stricter terms, since each match meets its own term's threshold further down.
    float searchFloor = minSimilarity;
    for (const CustomVocabularyTerm& term : vocabulary.terms)
        searchFloor = std::min(searchFloor, term.minSimilarity.value_or(minSimilarity));

    // Runs parallel to wordTimings: one entry per word at the same index, kept even when it is
    // empty, so that an index means the same word in both lists.
    std::vector<std::string> normalized;
    normalized.reserve(wordTimings.size());
    for (const WordTiming& word : wordTimings) normalized.push_back(normalizeForSimilarity(word.word));

    std::vector<PendingReplacement> pending;
    const int wordCount = static_cast<int>(wordTimings.size());
    // Every word may start a span, so accepted spans can overlap, such as words 2 to 3 and word 3
    // alone. Nothing is replaced inside this loop; decisions pile up in pending and are settled
    // together at the end.
    for (int i = 0; i < wordCount; ++i) {
        const std::string& word = normalized[static_cast<std::size_t>(i)];
        if (word.empty()) continue;
        std::vector<std::string> adjacent;
        // Stops at the first word that normalizes to nothing, so the words offered are always
        // direct neighbours. With 5 words and i = 3, only word 4 is offered.
        for (int j = i + 1; j <= i + 3 && j < wordCount && !normalized[static_cast<std::size_t>(j)].empty(); ++j)
            adjacent.push_back(normalized[static_cast<std::size_t>(j)]);

        const std::vector<CandidateMatch> candidates =
            findCandidateTermsForWord(word, adjacent, minSimilarity, searchFloor);
        if (candidates.empty()) continue;
        if (debugMode) {
            std::string listed;
            // At most five candidates are listed, while the logged count covers all of them.
            for (std::size_t c = 0; c < std::min<std::size_t>(candidates.size(), 5); ++c) {
                if (c > 0) listed += ", ";
                listed += candidates[c].term.text + "(sim=" + printfText("%.2f", candidates[c].similarity) +
                          ", span=" + std::to_string(candidates[c].spanLength) + ")";
            }
            logger.debug("  '" + wordTimings[static_cast<std::size_t>(i)].word + "' -> " +
                         std::to_string(candidates.size()) + " candidates: " + listed);
        }

        for (const CandidateMatch& match : candidates) {
            const CustomVocabularyTerm& term = match.term;
            // The length is counted in characters rather than bytes, so accented or non-Latin
            // terms are not favoured by their longer encoding.
            if (static_cast<long long>(Text::characterCount(term.text)) < vocabulary.minTermLength) continue;
            // The CTC ids win whenever they are set. If they are set but empty, the term is
            // skipped without falling back to tokenIds.
            const std::optional<std::vector<int>>& tokens = term.ctcTokenIds ? term.ctcTokenIds : term.tokenIds;
            if (!tokens || tokens->empty()) continue;
            const int span = match.spanLength;
            // The indexing below relies on this bound. With 5 words, a span of 2 starting at i = 4
            // would end at 6 and is dropped.
            if (span < 1 || i + span > wordCount) continue;

            std::vector<int> positions;
            std::vector<std::string> spanWords;
            std::vector<std::string> spanNormalized;
            for (int p = i; p < i + span; ++p) {
                positions.push_back(p);
                spanWords.push_back(wordTimings[static_cast<std::size_t>(p)].word);
                spanNormalized.push_back(normalized[static_cast<std::size_t>(p)]);
            }
            // The phrase in its original spelling goes into the candidate and the log; the
            // normalized one serves the comparisons.
            const std::string phrase = detail::joinedWords(spanWords);
            const std::string phraseNormalized = detail::joinedWords(spanNormalized);
            // The transcript already says this term as far as normalization can tell, so a
            // difference that normalization removes does not lead to a replacement.
            if (phraseNormalized == normalizeForSimilarity(term.text)) continue;
            // A phrase that is itself in the vocabulary set must not be turned into a different,
            // similar term. It stays eligible when it is one of this term's own normalized forms.
            if (vocabularyNormalizedSet.contains(phraseNormalized) &&
                !holds(buildNormalizedForms(term), phraseNormalized)) {
                if (debugMode)
                    logger.debug("  Skipping '" + term.text + "': phrase '" + phrase + "' matches another vocab term");
                continue;
            }

            // The term's own minimum takes precedence over the general one, even when it is lower.
            // For spans of two or more words the floor can only raise it: a minimum of 0.5 with a
            // floor of 0.7 gives 0.7, while 0.8 stays 0.8.
            float threshold = term.minSimilarity.value_or(minSimilarity);
            if (span >= 2) threshold = std::max(threshold, multiWordSpanFloor);
            // A single word goes through the length rule first, and the threshold from that feeds
            // the stopword rule, which can only veto here. For longer spans the length rule is not
            // applied and the stopword rule supplies the threshold instead.
            if (span == 1) {
                threshold = checkLengthRatioRules(word, term.text, match.similarity, threshold);
                if (checkStopwordRules(word, 1, spanNormalized, term.text, threshold).shouldSkip) continue;
            } else {
                threshold = checkStopwordRules(word, span, spanNormalized, term.text, threshold).adjustedMinSimilarity;
            }
            // The search floor may have let in matches below this term's threshold; they end here,
            // before the costlier CTC evaluation. A similarity equal to the threshold passes.
            if (match.similarity < threshold) continue;

            CTCMatchCandidate candidate;
            candidate.origin = CandidateOrigin::wordCentric;
            candidate.originalPhrase = phrase;
            candidate.vocabTerm = term.text;
            candidate.vocabTokens = *tokens;
            candidate.similarity = match.similarity;
            candidate.spanLength = span;
            candidate.spanIndices = positions;
            candidate.tokenRange = tokenRange(positions, wordTimings);
            // The time window runs from the start of the first word to the end of the last. With i
            // = 2 and a span of 3, that is the start of word 2 and the end of word 4.
            candidate.spanStartTime = wordTimings[static_cast<std::size_t>(i)].startTime;
            candidate.spanEndTime = wordTimings[static_cast<std::size_t>(i + span - 1)].endTime;
            // The returned result is not needed, as decideCandidate has already updated pending
            // and the evidence.
            decideCandidate(candidate, match.similarity, logProbs, frameDuration, cbw, marginSeconds, pending,
                            candidateEvidence);
        }
    }

    // Both start empty because this pass has replaced nothing so far; modifiedWords is likewise
    // still an untouched copy of the input words.
    std::set<int> replacedIndices;
    std::vector<RescoringResult> replacements;
    return finalizeReplacements(pending, modifiedWords, replacedIndices, replacements, candidateEvidence);
}

}  // namespace aurivox
