// The vocabulary rescorer's spotter-anchored rescue: the keyword spotter finds vocabulary
// terms straight in the CTC log-probabilities, and each detection is proposed for the
// recognized words lying under it in time, where the text search may have found nothing.
#include <algorithm>
#include <cmath>

#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/rescorer/VocabularyRescorer.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/rescorer/detail/JoinedWords.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/wordspotting/detail/PrintfText.h"
#include "platform/foundation/Text.h"

namespace aurivox {
namespace {

using detail::printfText;
using KeywordDetection = CtcKeywordSpotter::KeywordDetection;

// The spotter's bar for a rescue (lowered further for terms of more than three tokens).
constexpr float rescueMinScore = -10.0f;
// How far from a detection over a pause its word may lie, seconds.
constexpr double fallbackRadiusSeconds = 0.5;
// A detection covering more words than this is dropped, not cut down to size.
constexpr std::size_t mostRescuedWords = 4;

}  // namespace

// Takes detections from the strongest down, maps each to word positions, drops those that are
// repeated, already correct or too dissimilar, and passes the rest to decideCandidate. The words
// themselves are not changed here; finalizeReplacements does that later.
void VocabularyRescorer::collectSpotterAnchoredCandidates(const std::vector<WordTiming>& wordTimings,
                                                          const LogProbs& logProbs, double frameDuration, float cbw,
                                                          double marginSeconds,
                                                          const std::set<std::string>& vocabularyNormalizedSet,
                                                          std::vector<PendingReplacement>& pendingReplacements,
                                                          CandidateEvidenceCollector* candidateEvidence) const {
    std::vector<KeywordDetection> detections =
        spotter.spotKeywordsFromLogProbs(logProbs, frameDuration, vocabulary, rescueMinScore).detections;
    if (detections.empty()) return;
    // With the highest score first, the strongest of several detections for the same term and
    // words is the one that survives the duplicate check below.
    std::stable_sort(detections.begin(), detections.end(),
                     [](const KeywordDetection& a, const KeywordDetection& b) { return a.score > b.score; });

    std::set<std::string> seenKeys;
    for (const KeywordDetection& detection : detections) {
        const CustomVocabularyTerm& term = detection.term;
        if (static_cast<long long>(platform::foundation::Text::characterCount(term.text)) < vocabulary.minTermLength)
            continue;
        const std::vector<int> positions =
            wordIndices(wordTimings, detection.startTime, detection.endTime, fallbackRadiusSeconds);
        if (positions.empty() || positions.size() > mostRescuedWords) continue;
        // The positions are consecutive, so the first one and the count identify the span. A term
        // "zephyr" over words 5 and 6 gets the key "zephyr:5:2".
        const std::string key =
            term.textLowercased + ":" + std::to_string(positions.front()) + ":" + std::to_string(positions.size());
        if (!seenKeys.insert(key).second) continue;

        std::vector<std::string> words;
        std::vector<std::string> normalizedWords;
        for (const int position : positions) {
            words.push_back(wordTimings[static_cast<std::size_t>(position)].word);
            normalizedWords.push_back(normalizeForSimilarity(words.back()));
        }
        const std::string phrase = detail::joinedWords(words);
        const std::string phraseNormalized = normalizeForSimilarity(phrase);

        const std::vector<NormalizedForm> forms = buildNormalizedForms(term);
        std::set<std::string> termForms;
        for (const NormalizedForm& form : forms) termForms.insert(form.normalized);
        // Words that already read as a different vocabulary term are left to that term. A form
        // shared by both terms passes this test and is caught by the next one.
        if (vocabularyNormalizedSet.contains(phraseNormalized) && !termForms.contains(phraseNormalized)) continue;
        // Words that already read as the term need no rescue, and here that includes its aliases.
        // The term-centric pass skips only the term's own text and can still propose an alias for
        // replacement.
        if (phraseNormalized == normalizeForSimilarity(term.text) || termForms.contains(phraseNormalized)) continue;

        // The CTC ids win whenever they are present, even as an empty list; in that case the term
        // is skipped and the other ids are not tried.
        const std::optional<std::vector<int>>& tokens = term.ctcTokenIds ? term.ctcTokenIds : term.tokenIds;
        if (!tokens || tokens->empty()) continue;

        // One stopword alone is never rescued; a span only when every word is one.
        const auto isStopword = [](const std::string& word) { return stopwords().contains(word); };
        if (std::all_of(normalizedWords.begin(), normalizedWords.end(), isStopword)) continue;

        // Only a strictly better form takes over, so on a tie the term's own text, which comes
        // first in the forms, beats an alias. The alias stays empty when the term's own text wins.
        float best = 0;
        std::optional<std::string> alias;
        for (const NormalizedForm& form : forms) {
            const float similarity = stringSimilarity(phraseNormalized, form.normalized);
            if (similarity > best) {
                best = similarity;
                alias = form.matchedAlias;
            }
        }
        const float configured =
            positions.size() == 1 ? config.spotterRescueMinSimilarity : config.spotterRescueMultiWordMinSimilarity;
        // The stricter of the two limits applies: 0.5 configured and 0.7 on the term give 0.7. A
        // term without a limit contributes 0, which leaves any non-negative configured value in
        // force.
        const float floor = std::max(configured, term.minSimilarity.value_or(0.0f));
        if (best < floor) {
            if (debugMode)
                logger.debug("  [SPOTTER-RESCUE] Skipping '" + term.text + "' over '" + phrase + "': similarity " +
                             printfText("%.2f", best) + " < floor " + printfText("%.2f", floor) +
                             " (span=" + std::to_string(positions.size()) + ")");
            continue;
        }

        CTCMatchCandidate candidate;
        candidate.origin = CandidateOrigin::spotterRescue;
        candidate.originalPhrase = phrase;
        candidate.vocabTerm = term.text;
        candidate.matchedAlias = alias;
        candidate.vocabTokens = *tokens;
        candidate.similarity = best;
        candidate.spanLength = static_cast<int>(positions.size());
        candidate.spanIndices = positions;
        // Stays empty if the words' token ranges are missing or do not touch; the candidate is
        // still decided.
        candidate.tokenRange = tokenRange(positions, wordTimings);
        candidate.spanStartTime = wordTimings[static_cast<std::size_t>(positions.front())].startTime;
        candidate.spanEndTime = wordTimings[static_cast<std::size_t>(positions.back())].endTime;
        // Pending replacements and evidence are passed along for the decision to work with, so the
        // returned result is needed here only for the debug line.
        const CTCMatchResult result = decideCandidate(candidate, best, logProbs, frameDuration, cbw, marginSeconds,
                                                      pendingReplacements, candidateEvidence);
        if (result.shouldReplace && debugMode)
            logger.debug("  [SPOTTER-RESCUE] '" + phrase + "' \u2192 '" + term.text + "' spotter=" +
                         printfText("%.2f", detection.score) + ", sim=" + printfText("%.2f", best));
    }
}

// Collects the words that overlap the detection in time, or falls back to the nearest single word.
// Touching counts as overlap: a detection from 1.0 to 1.5 s takes words at 0.6–1.0, 1.1–1.4 and
// 1.5–1.8.
std::vector<int> VocabularyRescorer::wordIndices(const std::vector<WordTiming>& wordTimings, double start,
                                                 double end, double fallbackRadius) const {
    // Written as a negated comparison so that NaN times are rejected along with empty and reversed
    // intervals.
    if (wordTimings.empty() || !(start < end)) return {};
    std::vector<int> collected;
    for (std::size_t i = 0; i < wordTimings.size(); ++i) {
        const WordTiming& word = wordTimings[i];
        if (word.endTime < start) continue;
        // Stopping here relies on the words being ordered by start time; a later word with an
        // earlier start would not be seen.
        if (word.startTime > end) break;
        // Only the leading run of consecutive positions counts.
        if (!collected.empty() && collected.back() + 1 != static_cast<int>(i)) break;
        collected.push_back(static_cast<int>(i));
    }
    if (!collected.empty()) return collected;

    // Distance is measured between midpoints, not edges. For a detection from 2.0 to 2.4 s, a word
    // at 2.5–2.8 is 0.45 s away and is accepted within a 0.5 s radius, but one at 2.5–3.3 is 0.7 s
    // away and is refused, though both start at the same moment.
    const std::optional<NearestWord> nearest = nearestWord(wordTimings, (start + end) / 2);
    if (!nearest) return {};
    const std::string& word = wordTimings[static_cast<std::size_t>(nearest->index)].word;
    if (nearest->delta <= fallbackRadius) {
        if (debugMode)
            logger.debug(printfText("  [SPOTTER-RESCUE] detection %.2f\u2013%.2fs overlaps no word; using nearest "
                                    "'%s' (%.2fs away)",
                                    start, end, word.c_str(), nearest->delta));
        return {nearest->index};
    }
    if (debugMode)
        logger.debug(printfText("  [SPOTTER-RESCUE] detection %.2f\u2013%.2fs overlaps no word; nearest '%s' is "
                                "%.2fs away (> %.2fs), skipped",
                                start, end, word.c_str(), nearest->delta, fallbackRadius));
    return {};
}

// Scans all the words, so it does not depend on their order in time. The result is empty only when
// there are no words.
std::optional<VocabularyRescorer::NearestWord> VocabularyRescorer::nearestWord(
    const std::vector<WordTiming>& wordTimings, double center) {
    std::optional<NearestWord> nearest;
    for (std::size_t i = 0; i < wordTimings.size(); ++i) {
        const double delta = std::abs((wordTimings[i].startTime + wordTimings[i].endTime) / 2 - center);
        // The strict comparison keeps the earlier of two equally distant words.
        if (!nearest || delta < nearest->delta) nearest = NearestWord{static_cast<int>(i), delta};
    }
    return nearest;
}

}  // namespace aurivox
