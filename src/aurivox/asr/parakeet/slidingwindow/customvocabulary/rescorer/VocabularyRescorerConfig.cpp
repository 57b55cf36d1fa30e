/*
 * Builds the rescorer's tuning and derives a per-term weight from it. fromEnvironment fills two
 * fields from fixed constants and the other five from readers that take the environment, and
 * defaultConfig keeps one such result for the process. adaptiveCbw only reads the fields, so
 * concurrent calls on one unchanging configuration need no lock.
 */
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/rescorer/VocabularyRescorerConfig.h"

#include <algorithm>
#include <cmath>

#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/ContextBiasingConstants.h"

namespace aurivox {

VocabularyRescorerConfig::VocabularyRescorerConfig(bool useAdaptiveThresholds, int referenceTokenCount,
                                                   std::int64_t shortTermCbwTaperPivot,
                                                   float shortTermCbwTaperExponent, float spotterRescueMinSimilarity,
                                                   float spotterRescueMultiWordMinSimilarity,
                                                   bool spotterRescueEnabled)
    : useAdaptiveThresholds(useAdaptiveThresholds), referenceTokenCount(referenceTokenCount),
      shortTermCbwTaperPivot(shortTermCbwTaperPivot), shortTermCbwTaperExponent(shortTermCbwTaperExponent),
      spotterRescueMinSimilarity(spotterRescueMinSimilarity),
      spotterRescueMultiWordMinSimilarity(spotterRescueMultiWordMinSimilarity),
      spotterRescueEnabled(spotterRescueEnabled) {}

VocabularyRescorerConfig VocabularyRescorerConfig::fromEnvironment(const platform::foundation::Environment& env) {
    using Constants = ContextBiasingConstants;
    return VocabularyRescorerConfig(Constants::defaultUseAdaptiveThresholds, Constants::defaultReferenceTokenCount,
                                    Constants::defaultShortTermCbwTaperPivot(env),
                                    Constants::defaultShortTermCbwTaperExponent(env),
                                    Constants::defaultSpotterRescueMinSimilarity(env),
                                    Constants::defaultSpotterRescueMultiWordMinSimilarity(env),
                                    Constants::defaultSpotterRescueEnabled(env));
}

const VocabularyRescorerConfig& VocabularyRescorerConfig::defaultConfig() {
    static const VocabularyRescorerConfig config = fromEnvironment(platform::foundation::Environment::process());
    return config;
}

float VocabularyRescorerConfig::adaptiveCbw(float baseCbw, int tokenCount) const {
    if (!useAdaptiveThresholds) return baseCbw;
    // The taper is tested before the growth rule, so with pivot 6 and reference 3 a four-token
    // term tapers instead of growing. With pivot 4 and exponent 2, two tokens give (2/4)^2, a
    // quarter of the base.
    if (shortTermCbwTaperPivot >= 2 && tokenCount < shortTermCbwTaperPivot) {
        // The floor of 1 keeps a zero count from making the share 0.
        const float share = static_cast<float>(std::max(tokenCount, 1)) / static_cast<float>(shortTermCbwTaperPivot);
        return baseCbw * std::pow(share, shortTermCbwTaperExponent);
    }
    // Growth starts from the base without a jump, since log2(1) is 0. With reference 3, six tokens
    // give 1.3 times the base and twelve give 1.6.
    if (tokenCount > referenceTokenCount)
        return baseCbw *
               (1.0f + 0.3f * std::log2(static_cast<float>(tokenCount) / static_cast<float>(referenceTokenCount)));
    return baseCbw;
}

}  // namespace aurivox
