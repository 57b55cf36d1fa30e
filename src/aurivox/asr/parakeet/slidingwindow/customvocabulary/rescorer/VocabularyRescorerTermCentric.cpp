// The vocabulary rescorer's term-centric pass: each vocabulary term in turn searches the
// transcript for spans of two to four words resembling its multi-word forms, then for single
// words (possibly run together with the next one or two) resembling its one-word forms.
// Candidates are only collected here, in a fixed order (terms in vocabulary order, the
// multi-word phase before the one-word phase, the spotter-anchored rescue last), which numbers
// the evidence and breaks exact ties in arbitration.
#include <algorithm>

#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/ContextBiasingConstants.h"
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
using NormalizedForm = VocabularyRescorer::NormalizedForm;

// A word that already reads as one of the term's forms this closely is not part of a
// compound with the word before it.
constexpr float standaloneSimilarity = 0.9f;

// The best match so far: its similarity, the words it spans and the alias it came from.
struct BestMatch {
    // Starting from zero means that a form with no resemblance at all never takes over, so the
    // initial span and empty alias remain.
    float similarity = 0;
    int spanLength = 1;
    std::optional<std::string> alias;

    // A strictly higher similarity takes over.
    void offer(float candidate, int span, const std::optional<std::string>& from) {
        // Equal similarities keep the earlier offer. The callers rely on this by offering a term's
        // own text before its aliases, and one word before a compound of two or three.
        if (candidate <= similarity) return;
        similarity = candidate;
        spanLength = span;
        alias = from;
    }
};

bool anyReaches(const std::vector<NormalizedForm>& forms, const std::string& word) {
    return std::any_of(forms.begin(), forms.end(), [&](const NormalizedForm& form) {
        return VocabularyRescorer::stringSimilarity(form.normalized, word) >= standaloneSimilarity;
    });
}

}  // namespace

// Searches the recognized words as they came in, for one term after another, and gathers pending
// replacements without changing any word. Only finalizeReplacements resolves overlaps and edits,
// so a match for one term cannot hide words from the next.
VocabularyRescorer::RescoreOutput VocabularyRescorer::rescoreWithConstrainedCTCTermCentric(
    const std::string& transcript, const std::vector<WordTiming>& wordTimings, const LogProbs& logProbs,
    double frameDuration, float cbw, double marginSeconds, float minSimilarity,
    CandidateEvidenceCollector* candidateEvidence) const {
    // Without word timings there are no spans to propose, and without frames there is nothing to
    // score, so the transcript is returned unchanged.
    if (wordTimings.empty() || logProbs.empty()) return {transcript, {}, false, {}};
    if (debugMode) {
        logger.debug("=== VocabularyRescorer (Constrained CTC - Term-Centric) ===");
        logger.debug("Words: " + std::to_string(wordTimings.size()) + ", Frames: " + std::to_string(logProbs.size()));
        logger.debug("Frame duration: " + printfText("%.4f", frameDuration) + "s");
        logger.debug("CBW: " + decimalText(cbw) + ", Margin: " + decimalText(marginSeconds) +
                     "s, MinSimilarity: " + decimalText(minSimilarity));
    }

    // Only this copy is edited, at the very end. The helpers below read the original words, so
    // positions and phrases stay the same during the search.
    std::vector<WordTiming> modifiedWords = wordTimings;
    const std::set<std::string> vocabularyNormalizedSet = buildVocabularyNormalizedSet();
    const int wordCount = static_cast<int>(wordTimings.size());
    std::vector<std::string> normalized;
    normalized.reserve(wordTimings.size());
    // Computed once per word, because the one-word phase reads these forms again for each term.
    for (const WordTiming& word : wordTimings) normalized.push_back(normalizeForSimilarity(word.word));
    const auto wordAt = [&](int position) -> const WordTiming& {
        return wordTimings[static_cast<std::size_t>(position)];
    };
    const auto normalAt = [&](int position) -> const std::string& {
        return normalized[static_cast<std::size_t>(position)];
    };

    std::vector<PendingReplacement> pending;
    // Turns a match into a candidate and has it decided. The caller must make sure that the span
    // starting at `start` fits within the words, as the timing lookups here are unchecked.
    const auto propose = [&](CandidateOrigin origin, const std::string& phrase, const CustomVocabularyTerm& term,
                             const std::vector<int>& tokens, const BestMatch& best, int start) {
        CTCMatchCandidate candidate;
        candidate.origin = origin;
        candidate.originalPhrase = phrase;
        candidate.vocabTerm = term.text;
        candidate.matchedAlias = best.alias;
        candidate.vocabTokens = tokens;
        candidate.similarity = best.similarity;
        candidate.spanLength = best.spanLength;
        // Positions run on without gaps, so tokenRange finds a range as long as the words' own
        // token ranges touch.
        for (int p = start; p < start + best.spanLength; ++p) candidate.spanIndices.push_back(p);
        candidate.tokenRange = tokenRange(candidate.spanIndices, wordTimings);
        candidate.spanStartTime = wordAt(start).startTime;
        candidate.spanEndTime = wordAt(start + best.spanLength - 1).endTime;
        // The returned result is not needed: a winning candidate reaches finalization through
        // `pending`.
        decideCandidate(candidate, best.similarity, logProbs, frameDuration, cbw, marginSeconds, pending,
                        candidateEvidence);
    };
    const auto phraseOf = [&](int start, int length) {
        std::vector<std::string> words;
        for (int p = start; p < start + length; ++p) words.push_back(wordAt(p).word);
        return detail::joinedWords(words);
    };

    for (const CustomVocabularyTerm& term : vocabulary.terms) {
        const auto characters = static_cast<long long>(Text::characterCount(term.text));
        if (characters < vocabulary.minTermLength) {
            if (debugMode)
                logger.debug("  Skipping '" + term.text + "': too short (" + std::to_string(characters) + " < " +
                             std::to_string(vocabulary.minTermLength) + " chars)");
            continue;
        }
        const std::optional<std::vector<int>>& tokens = term.ctcTokenIds ? term.ctcTokenIds : term.tokenIds;
        if (!tokens || tokens->empty()) continue;
        const std::vector<NormalizedForm> forms = buildNormalizedForms(term);
        // A term whose text and aliases consist only of symbols, such as "++", normalizes to
        // nothing and has no form to compare.
        if (forms.empty()) continue;

        // The term's own minimum replaces the general one and can therefore be lower as well as
        // higher. In the rescue it can only raise the floor.
        const float termThreshold = term.minSimilarity.value_or(minSimilarity);
        const std::string termNormalized = normalizeForSimilarity(term.text);
        std::set<std::string> termForms;
        std::vector<NormalizedForm> multiWordForms;
        std::vector<NormalizedForm> oneWordForms;
        for (const NormalizedForm& form : forms) {
            // Holds the forms of both phases, since a one-word alias also belongs to the term
            // while its multi-word forms are being searched.
            termForms.insert(form.normalized);
            if (form.wordCount >= 2) multiWordForms.push_back(form);
            if (form.wordCount == 1) oneWordForms.push_back(form);
        }
        // Protects text that already reads as another vocabulary entry. A form shared by two terms
        // counts as this term's own and does not block it.
        const auto belongsToAnotherTerm = [&](const std::string& text) {
            return vocabularyNormalizedSet.contains(text) && !termForms.contains(text);
        };

        if (!multiWordForms.empty()) {
            int fewest = multiWordForms.front().wordCount;
            int most = fewest;
            for (const NormalizedForm& form : multiWordForms) {
                fewest = std::min(fewest, form.wordCount);
                most = std::max(most, form.wordCount);
            }
            // The windows range from the shortest form to one word more than the longest, within
            // two to four. Two-word forms are compared with spans of two and three words, which
            // leaves room for a word that was recognized in two pieces.
            const int lo = std::max(2, fewest);
            const int hi = std::min(4, most + 1);
            if (lo > hi) continue;  // forms of five or more words: the term is not searched at all
            // The second condition ends the search once the window is longer than the transcript.
            for (int length = lo; length <= hi && length <= wordCount; ++length) {
                for (int start = 0; start + length <= wordCount; ++start) {
                    const std::string phrase = phraseOf(start, length);
                    const std::string phraseNormalized = normalizeForSimilarity(phrase);
                    // A span made only of punctuation has no comparison form left.
                    if (phraseNormalized.empty()) continue;
                    BestMatch best{0, length, std::nullopt};
                    for (const NormalizedForm& form : multiWordForms)
                        best.offer(stringSimilarity(phraseNormalized, form.normalized), length, form.matchedAlias);
                    // Both sides are normalized, so a phrase that differs from the term only in
                    // case or dropped punctuation is left as it was recognized.
                    if (phraseNormalized == termNormalized) continue;
                    if (belongsToAnotherTerm(phraseNormalized)) {
                        if (debugMode)
                            logger.debug("  [MULTI] Skipping '" + term.text + "': phrase '" + phrase +
                                         "' matches another vocab term");
                        continue;
                    }
                    // A low minimum on the term cannot take a multi-word span below the general
                    // floor for such spans.
                    if (best.similarity < std::max(termThreshold, multiWordSpanFloor)) continue;
                    propose(CandidateOrigin::termCentricMultiWord, phrase, term, *tokens, best, start);
                }
            }
        }

        // A term can go through both phases, for example when its text has two words and an alias
        // has one.
        if (oneWordForms.empty()) continue;
        for (int w = 0; w < wordCount; ++w) {
            const std::string& word = normalAt(w);
            if (word.empty() || word == termNormalized) continue;
            if (belongsToAnotherTerm(word)) {
                if (debugMode)
                    logger.debug("  Skipping '" + term.text + "': word '" + wordAt(w).word +
                                 "' matches another vocab term");
                continue;
            }
            BestMatch best;
            for (const NormalizedForm& form : oneWordForms)
                best.offer(stringSimilarity(word, form.normalized), 1, form.matchedAlias);

            // Null marks the end of the transcript. The pointers stay valid because the normalized
            // list no longer changes.
            const std::string* next = w + 1 < wordCount ? &normalAt(w + 1) : nullptr;
            const std::string* afterNext = w + 2 < wordCount ? &normalAt(w + 2) : nullptr;
            // Tries the word and its successor run together. For the form "blackboard", "black"
            // alone scores 0.5, but "black" and "board" score 1.0 with a span of two. If the
            // successor alone already reads as the term, it is kept out of the compound and gets
            // its own turn. The length counted is that of the term's own text, even when an alias
            // is compared.
            if (next && !next->empty() && characters > 3 && !anyReaches(oneWordForms, *next)) {
                const std::string compound = word + *next;
                for (const NormalizedForm& form : oneWordForms)
                    best.offer(stringSimilarity(compound, form.normalized), 2, form.matchedAlias);
            }
            // Three words run together are tried only for terms of at least eight characters. The
            // two-word compound need not have matched well, since each offer is judged on its own
            // similarity.
            if (next && !next->empty() && afterNext && !afterNext->empty() && characters > 7 &&
                !anyReaches(oneWordForms, *next) && !anyReaches(oneWordForms, *afterNext)) {
                const std::string compound = word + *next + *afterNext;
                for (const NormalizedForm& form : oneWordForms)
                    best.offer(stringSimilarity(compound, form.normalized), 3, form.matchedAlias);
            }

            float threshold = termThreshold;
            std::vector<std::string> spanNormalized;
            // Stays within the transcript, because spans of two and three are offered only when
            // those following words exist.
            for (int p = w; p < w + best.spanLength; ++p) spanNormalized.push_back(normalAt(p));
            // For a single word, the length-ratio rules set the threshold first and the stopword
            // rules then see that adjusted value. Only their skip verdict is used, so the
            // threshold from the length rules stays in force.
            if (best.spanLength == 1) {
                threshold = checkLengthRatioRules(word, term.text, best.similarity, threshold);
                if (checkStopwordRules(word, 1, spanNormalized, term.text, threshold).shouldSkip) continue;
            } else {
                // For a compound, the multi-word floor is applied before the stopword rules, which
                // may adjust the threshold further. Here their adjusted value is used and not the
                // skip verdict.
                threshold = std::max(threshold, multiWordSpanFloor);
                threshold = checkStopwordRules(word, best.spanLength, spanNormalized, term.text, threshold)
                                .adjustedMinSimilarity;
            }
            if (best.similarity < threshold) continue;
            propose(CandidateOrigin::termCentricSingleWord, phraseOf(w, best.spanLength), term, *tokens, best, w);
        }
    }

    // The rescue spots every term over all frames: only small vocabularies pay for it.
    const auto rescueLimit = static_cast<std::size_t>(ContextBiasingConstants::largeVocabThreshold);
    if (config.spotterRescueEnabled && vocabulary.terms.size() <= rescueLimit)
        collectSpotterAnchoredCandidates(wordTimings, logProbs, frameDuration, cbw, marginSeconds,
                                         vocabularyNormalizedSet, pending, candidateEvidence);

    // Both start empty, so no word counts as taken before arbitration and the modified flag
    // reflects this pass alone.
    std::set<int> replacedIndices;
    std::vector<RescoringResult> replacements;
    return finalizeReplacements(pending, modifiedWords, replacedIndices, replacements, candidateEvidence);
}

}  // namespace aurivox
