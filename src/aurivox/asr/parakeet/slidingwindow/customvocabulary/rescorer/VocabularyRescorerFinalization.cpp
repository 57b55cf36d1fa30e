// How a rescoring pass closes: the evidence of every evaluated candidate, the arbitration
// between pending replacements that overlap, and the rebuilt text.
#include <algorithm>
#include <cmath>
#include <climits>

#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/rescorer/VocabularyRescorer.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/rescorer/detail/JoinedWords.h"

namespace aurivox {
namespace {

// Turns NaN and both infinities into an absent value, so a score kept in the evidence is either a
// real number or missing.
std::optional<float> finite(const std::optional<float>& value) {
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

std::optional<double> finite(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

// The bucket of a similarity: steps of 0.05, rounded to the nearest (halves away from zero).
long similarityBucket(float similarity) {
    // A similarity of 0.86 gives 17.2 steps and 0.83 gives 16.6, and both land in bucket 17, while
    // 0.88 gives 17.6 and lands in 18.
    const float steps = similarity / 0.05f;
    // std::lround has no defined result for NaN or infinity. NaN fails the test for greater than
    // zero and so gets the lowest bucket, which sorts it behind finite similarities.
    if (!std::isfinite(steps)) return steps > 0 ? LONG_MAX : LONG_MIN;
    return std::lround(steps);
}

// What lies before the lexical core of a word and what lies after it; nothing for a word
// without a core.
struct Surroundings {
    std::string before;
    std::string after;
};

}  // namespace

// Joins the token ranges of neighbouring words into one half-open range, or returns nothing if the
// words or their tokens do not join up. Words 3 and 4 with tokens 7..<9 and 9..<12 give 7..<12; if
// the second range began at 10, there would be no result.
std::optional<IndexRange> VocabularyRescorer::tokenRange(const std::vector<int>& indices,
                                                         const std::vector<WordTiming>& wordTimings) {
    if (indices.empty()) return std::nullopt;
    const int count = static_cast<int>(wordTimings.size());
    // Checked for the whole list before the first lookup, because the indices are used unchecked
    // from here on.
    if (std::any_of(indices.begin(), indices.end(), [&](int index) { return index < 0 || index >= count; }))
        return std::nullopt;
    const std::optional<IndexRange>& first = wordTimings[static_cast<std::size_t>(indices.front())].tokenRange;
    if (!first) return std::nullopt;
    IndexRange previous = *first;
    for (std::size_t i = 1; i < indices.size(); ++i) {
        // Each index must be exactly one above the last, so repeated or unsorted indices give
        // nothing, just as a gap does.
        if (indices[i] != indices[i - 1] + 1) return std::nullopt;
        const std::optional<IndexRange>& range = wordTimings[static_cast<std::size_t>(indices[i])].tokenRange;
        if (!range || range->lowerBound != previous.upperBound) return std::nullopt;
        previous = *range;
    }
    // The loop only proves that neighbouring ranges touch, not that each one runs forward, so the
    // combined bounds are compared once more.
    if (previous.upperBound < first->lowerBound) return std::nullopt;
    return IndexRange{first->lowerBound, previous.upperBound};
}

// Appends one evidence entry for a decided candidate and returns its id. Without a collector
// nothing is recorded and there is no id, so arbitration has nothing to report for that candidate.
// The id is the list size before the append, and reconcileLegacyOutcomes later uses it to find
// which entries were applied.
std::optional<int> VocabularyRescorer::recordCandidateEvidence(const CTCMatchCandidate& candidate,
                                                               const CTCMatchResult& result,
                                                               CandidateEvidenceCollector* candidateEvidence) {
    if (!candidateEvidence) return std::nullopt;
    CandidateEvidenceCollector& collector = *candidateEvidence;
    const int id = static_cast<int>(collector.candidates.size());

    // Keeps its default value unless the span is non-empty and rises by one at each step.
    // Positions 4, 5, 6 become 4..<7.
    IndexRange wordRange;
    const std::vector<int>& span = candidate.spanIndices;
    bool consecutive = !span.empty();
    for (std::size_t i = 1; consecutive && i < span.size(); ++i) consecutive = span[i] == span[i - 1] + 1;
    if (consecutive) wordRange = {span.front(), span.back() + 1};

    std::optional<IndexRange> textRange;
    // The words and their byte ranges are parallel lists. The shorter one sets the limit, so the
    // range test below also protects the iterator arithmetic on the byte ranges.
    const int baseWords = static_cast<int>(std::min(collector.baseWords.size(), collector.baseWordUTF8Ranges.size()));
    if (!wordRange.isEmpty() && wordRange.lowerBound >= 0 && wordRange.upperBound <= baseWords) {
        const auto& ranges = collector.baseWordUTF8Ranges;
        const bool allPlaced = std::all_of(ranges.begin() + wordRange.lowerBound, ranges.begin() + wordRange.upperBound,
                                           [](const std::optional<IndexRange>& range) { return range.has_value(); });
        if (allPlaced) {
            // Runs from the start of the first word to the end of the last, so it also covers the
            // spaces and punctuation between them.
            const IndexRange bytes{ranges[static_cast<std::size_t>(wordRange.lowerBound)]->lowerBound,
                                   ranges[static_cast<std::size_t>(wordRange.upperBound - 1)]->upperBound};
            const std::optional<std::string> cut = substring(collector.baseText, bytes);
            // The byte range is kept only if the text cut from it reads like the candidate's
            // phrase once both are normalized. Differences in case or dropped punctuation are
            // accepted; different words leave the text range empty.
            if (cut && normalizeForSimilarity(*cut) == normalizeForSimilarity(candidate.originalPhrase))
                textRange = bytes;
        }
    }

    const std::optional<float> vocabularyScore = finite(result.rawVocabularyCTCScore);
    const std::optional<float> originalScore = finite(result.rawOriginalCTCScore);
    const std::optional<float> boost = finite(result.effectiveBoost);
    const bool performed = result.comparisonWasPerformed;
    // A replacement verdict counts only if the comparison really took place.
    const bool passed = performed && result.shouldReplace;
    // The applied outcome is provisional at this point, since overlaps are not yet settled. For
    // entries that passed, reconcileLegacyOutcomes sets it again after arbitration.
    const LegacyApplicationOutcome outcome = !performed ? LegacyApplicationOutcome::unavailableEvidence
                                             : passed   ? LegacyApplicationOutcome::applied
                                                        : LegacyApplicationOutcome::rejectedByComparison;
    // Tested on the filtered values, so one NaN or infinite number is enough to switch the reason
    // to the non-numeric wording.
    const bool scoresMissing = !vocabularyScore || !originalScore || !boost;
    std::string reason = scoresMissing ? nonNumericComparisonReason(result.reason, performed, passed) : result.reason;

    collector.candidates.emplace_back(id, candidate.origin, candidate.originalPhrase, candidate.vocabTerm,
                                      candidate.matchedAlias, candidate.similarity, vocabularyScore, originalScore,
                                      boost, wordRange, candidate.tokenRange, textRange,
                                      finite(candidate.spanStartTime), finite(candidate.spanEndTime), passed, outcome,
                                      std::move(reason));
    return id;
}

// Chooses greedily: the pending replacements are ranked, then each is accepted if none of its
// words is taken. With spans {2,3} at 0.91 and {3} at 0.90, both similarities fall in bucket 18,
// so the shorter span is ranked first and {2,3} is superseded despite its higher similarity. The
// list is taken by value because it is sorted and its elements are moved out.
VocabularyRescorer::PendingReplacementArbitration VocabularyRescorer::arbitratePendingReplacements(
    std::vector<PendingReplacement> pending, const std::set<int>& occupiedIndices) {
    // Comparing fixed buckets keeps the order consistent, as sorting requires; a rule such as
    // "within 0.05 counts as equal" would not be transitive. The sort is stable, so exact ties
    // stay in the order in which they were collected.
    std::stable_sort(pending.begin(), pending.end(), [](const PendingReplacement& a, const PendingReplacement& b) {
        const long bucketA = similarityBucket(a.similarity);
        const long bucketB = similarityBucket(b.similarity);
        if (bucketA != bucketB) return bucketA > bucketB;
        if (a.candidate.spanLength != b.candidate.spanLength) return a.candidate.spanLength < b.candidate.spanLength;
        return a.similarity > b.similarity;
    });

    PendingReplacementArbitration arbitration;
    std::set<int> occupied = occupiedIndices;
    for (PendingReplacement& replacement : pending) {
        const std::vector<int>& span = replacement.candidate.spanIndices;
        // One taken word rejects the whole replacement; spans are never shortened to fit. The id
        // is noted only for candidates that have evidence.
        if (std::any_of(span.begin(), span.end(), [&](int index) { return occupied.contains(index); })) {
            if (replacement.candidateID) arbitration.supersededCandidateIDs.insert(*replacement.candidateID);
            continue;
        }
        // Must come before the move below, because span refers to a vector inside the replacement
        // being moved.
        occupied.insert(span.begin(), span.end());
        arbitration.selected.push_back(std::move(replacement));
    }
    return arbitration;
}

void VocabularyRescorer::reconcileLegacyOutcomes(std::vector<CandidateEvidence>& candidates,
                                                 const std::set<int>& appliedCandidateIDs) {
    for (CandidateEvidence& evidence : candidates) {
        // Entries that failed or were never compared keep the outcome they were recorded with;
        // only those that passed can have won or lost an overlap.
        if (!evidence.comparisonPassed) continue;
        evidence.legacyOutcome = appliedCandidateIDs.contains(evidence.candidateID)
                                     ? LegacyApplicationOutcome::applied
                                     : LegacyApplicationOutcome::supersededByOverlap;
    }
}

// Applies the arbitration winners to the words, adds to the caller's replaced indices and
// replacement list, settles the evidence and joins the remaining words into the final text.
// Indices already in replacedIndices on entry count as taken.
VocabularyRescorer::RescoreOutput VocabularyRescorer::finalizeReplacements(
    const std::vector<PendingReplacement>& pendingReplacements, std::vector<WordTiming>& modifiedWords,
    std::set<int>& replacedIndices, std::vector<RescoringResult>& replacements,
    CandidateEvidenceCollector* candidateEvidence) const {
    const PendingReplacementArbitration arbitration =
        arbitratePendingReplacements(pendingReplacements, replacedIndices);
    const int wordCount = static_cast<int>(modifiedWords.size());
    const auto surroundings = [&](int index) {
        const std::string& word = modifiedWords[static_cast<std::size_t>(index)].word;
        // The range starts at 0 within the single word, so the bounds of the core can be used
        // directly to cut that word.
        const std::optional<IndexRange> core =
            lexicalUTF8Range(IndexRange{0, static_cast<int>(word.size())}, word);
        if (!core) return Surroundings{};
        return Surroundings{word.substr(0, static_cast<std::size_t>(core->lowerBound)),
                            word.substr(static_cast<std::size_t>(core->upperBound))};
    };

    std::set<int> applied;
    for (const PendingReplacement& pending : arbitration.selected) {
        const std::vector<int>& span = pending.candidate.spanIndices;
        const bool placed = std::all_of(span.begin(), span.end(), [&](int i) { return i >= 0 && i < wordCount; });
        if (!span.empty() && placed) {
            // Punctuation and quotation marks around the replaced words stay around the term.
            const std::string before = surroundings(span.front()).before;
            const std::string after = surroundings(span.back()).after;
            // The surroundings had to be copied first, since this empties the words. The term goes
            // into the first word and the others stay as empty entries, so the indices of later
            // replacements remain valid. Replacing `"new` and `york,` with Newark leaves
            // `"Newark,` and an empty word.
            for (const int index : span) modifiedWords[static_cast<std::size_t>(index)].word.clear();
            modifiedWords[static_cast<std::size_t>(span.front())].word = before + pending.result.replacement + after;
            replacedIndices.insert(span.begin(), span.end());
            replacements.push_back({pending.candidate.originalPhrase, pending.result.originalScore,
                                    pending.result.replacement, pending.result.boostedVocabScore, true,
                                    pending.result.reason});
        }
        if (pending.candidateID) applied.insert(*pending.candidateID);
    }
    // Runs after the loop because an entry missing from the applied set is marked as superseded,
    // so the set has to be complete.
    if (candidateEvidence) reconcileLegacyOutcomes(candidateEvidence->candidates, applied);

    std::vector<std::string> kept;
    // Skips the words emptied by a longer replacement, along with any that were empty on input.
    for (const WordTiming& word : modifiedWords)
        if (!word.word.empty()) kept.push_back(word.word);
    std::string text = detail::joinedWords(kept);
    if (debugMode) {
        logger.debug("Final: " + text);
        logger.debug("Replacements: " + std::to_string(replacements.size()));
        logger.debug(std::string(43, '='));
    }
    // Based on the caller's list as a whole, so entries already there on entry also count as a
    // modification.
    const bool modified = !replacements.empty();
    return {std::move(text), replacements, modified, {}};
}

}  // namespace aurivox
