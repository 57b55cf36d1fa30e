#pragma once

#include <optional>
#include <vector>

#include "aurivox/asr/parakeet/TdtDecoderState.h"

namespace aurivox {

// The result of one decode call. ySequence, timestamps, tokenDurations and
// tokenConfidences index the same emitted tokens; suppressedTokens and
// suppressedTimestamps the same held-back ones.
struct TdtHypothesis {
    float score = 0;                           // sum of the emitted tokens' confidences
    std::vector<int> ySequence;                // emitted token ids
    std::optional<TdtDecoderState> decState;   // the state this hypothesis decoded with
    std::vector<int> timestamps;               // encoder frame in the whole stream
    std::vector<int> tokenDurations;           // frames each token advanced
    std::vector<float> tokenConfidences;       // each in [0, 1]
    std::vector<int> suppressedTokens;         // decoded before the caller's emission threshold
    std::vector<int> suppressedTimestamps;
    std::optional<int> lastToken;              // last token emitted or suppressed by the call
};

}  // namespace aurivox
