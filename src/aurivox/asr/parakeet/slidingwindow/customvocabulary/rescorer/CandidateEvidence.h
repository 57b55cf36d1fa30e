#pragma once

#include <optional>
#include <string>
#include <utility>

#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/rescorer/CandidateOrigin.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/rescorer/IndexRange.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/rescorer/LegacyApplicationOutcome.h"

namespace aurivox {

// The evidence of one candidate a rescoring pass evaluated, as reported to callers that ask
// for it (VocabularyRescorer::CandidateEvidence). A plain value; equal when all seventeen
// fields are (floats by value).
struct CandidateEvidence {
    int candidateID = 0;  // position in the pass's evidence list, from 0, in evaluation order
    CandidateOrigin origin = CandidateOrigin::wordCentric;
    std::string basePhrase;     // the recognized words of the span
    std::string canonicalTerm;  // the term's text
    std::optional<std::string> matchedAlias;
    float similarity = 0;
    // Absent when the comparison did not compute them or they were not finite.
    std::optional<float> rawVocabularyCTCScore;
    std::optional<float> rawOriginalCTCScore;
    std::optional<float> effectiveBoost;
    IndexRange wordRange;  // the span's word positions when consecutive, else 0 ..< 0
    std::optional<IndexRange> tokenRange;
    std::optional<IndexRange> baseTextUTF8Range;  // the span's bytes in the evidence's base text
    std::optional<double> startTime;  // seconds; absent when not finite
    std::optional<double> endTime;
    bool comparisonPassed = false;  // the comparison was made and favoured the term
    LegacyApplicationOutcome legacyOutcome = LegacyApplicationOutcome::applied;
    std::string reason;

    CandidateEvidence(int candidateID, CandidateOrigin origin, std::string basePhrase, std::string canonicalTerm,
                      std::optional<std::string> matchedAlias, float similarity,
                      std::optional<float> rawVocabularyCTCScore, std::optional<float> rawOriginalCTCScore,
                      std::optional<float> effectiveBoost, IndexRange wordRange, std::optional<IndexRange> tokenRange,
                      std::optional<IndexRange> baseTextUTF8Range, std::optional<double> startTime,
                      std::optional<double> endTime, bool comparisonPassed, LegacyApplicationOutcome legacyOutcome,
                      std::string reason)
        : candidateID(candidateID), origin(origin), basePhrase(std::move(basePhrase)),
          canonicalTerm(std::move(canonicalTerm)), matchedAlias(std::move(matchedAlias)), similarity(similarity),
          rawVocabularyCTCScore(rawVocabularyCTCScore), rawOriginalCTCScore(rawOriginalCTCScore),
          effectiveBoost(effectiveBoost), wordRange(wordRange), tokenRange(tokenRange),
          baseTextUTF8Range(baseTextUTF8Range), startTime(startTime), endTime(endTime),
          comparisonPassed(comparisonPassed), legacyOutcome(legacyOutcome), reason(std::move(reason)) {}

    bool operator==(const CandidateEvidence&) const = default;
};

}  // namespace aurivox
