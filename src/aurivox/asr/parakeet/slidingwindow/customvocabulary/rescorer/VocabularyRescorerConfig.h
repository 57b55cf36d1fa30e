#pragma once

#include <cstdint>

#include "platform/foundation/Environment.h"

namespace aurivox {

// The vocabulary rescorer's tuning (VocabularyRescorer::Config): how the context-biasing
// weight follows a term's token count, and the spotter-anchored rescue's floors and switch.
// A plain value; any thread may use one.
struct VocabularyRescorerConfig {
    bool useAdaptiveThresholds = true;       // scale the weight by the term's token count
    int referenceTokenCount = 3;             // the weight grows above this count
    std::int64_t shortTermCbwTaperPivot = 1;  // below this count the weight tapers; only from 2
    float shortTermCbwTaperExponent = 2.0f;
    float spotterRescueMinSimilarity = 0.0f;           // one-word rescues
    float spotterRescueMultiWordMinSimilarity = 0.0f;  // rescues over two to four words
    bool spotterRescueEnabled = true;

    VocabularyRescorerConfig(bool useAdaptiveThresholds, int referenceTokenCount, std::int64_t shortTermCbwTaperPivot,
                             float shortTermCbwTaperExponent, float spotterRescueMinSimilarity,
                             float spotterRescueMultiWordMinSimilarity, bool spotterRescueEnabled);

    // The configuration of the environment's AURI_CBW_TAPER_PIVOT, AURI_CBW_TAPER_EXP,
    // AURI_SPOTTER_MIN_SIM, AURI_SPOTTER_MIN_SIM_MULTI and AURI_SPOTTER_RESCUE, read by
    // ContextBiasingConstants' readers (a variable unset or not parsing gives 1, 2.0, 0.0, 0.0
    // and true); adaptive thresholds on, reference count 3.
    static VocabularyRescorerConfig fromEnvironment(const platform::foundation::Environment& env);

    // fromEnvironment of the process environment, worked out once per process at the first
    // call (safe against concurrent first calls) and kept: later changes of the environment
    // do not reach it.
    static const VocabularyRescorerConfig& defaultConfig();

    // The context-biasing weight for a term of tokenCount tokens: the base unchanged without
    // adaptive thresholds; below a pivot of at least 2, the base × (max(tokenCount, 1) /
    // pivot) ^ exponent; above the reference count, the base × (1 + 0.3 × log2(tokenCount /
    // reference)); otherwise the base.
    float adaptiveCbw(float baseCbw, int tokenCount) const;

    bool operator==(const VocabularyRescorerConfig&) const = default;
};

}  // namespace aurivox
