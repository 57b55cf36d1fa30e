#pragma once

#include <optional>
#include <vector>

#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/CustomVocabularyTerm.h"
#include "platform/foundation/Json.h"

namespace aurivox {

// The top-level object of a JSON vocabulary file, as written: the terms and the optional
// thresholds (CustomVocabularyContext::load applies their defaults).
struct CustomVocabularyConfig {
    std::optional<float> alpha;
    std::vector<CustomVocabularyTerm> terms;
    std::optional<float> minCtcScore;
    std::optional<float> minSimilarity;
    std::optional<float> minCombinedConfidence;
    std::optional<int> minTermLength;

    // "terms" (an array of term objects) is required; "alpha", "minCtcScore",
    // "minSimilarity", "minCombinedConfidence" (numbers) and "minTermLength" (an integer) may
    // be missing or null. Anything else throws JsonError.
    static CustomVocabularyConfig fromJson(const platform::foundation::Json& object);
    // "terms" always, the optional values only when present.
    platform::foundation::Json toJson() const;
};

}  // namespace aurivox
