/*
 * Chooses the rescorer's settings by vocabulary size and reads five tunable values from the
 * environment. Each of those five hands its variable's name to envInt, envFloat or envBool, which
 * give nothing both for a missing variable and for text they cannot read. The fallback after
 * value_or therefore covers both cases.
 */
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/ContextBiasingConstants.h"

#include "aurivox/shared/StringUtils.h"
#include "platform/foundation/Text.h"

namespace aurivox {

ContextBiasingConstants::VocabSizeConfig ContextBiasingConstants::rescorerConfig(int vocabSize) {
    // The larger bound is tested first, because a size above 100 also exceeds 10. Both bounds are
    // exclusive: 10 gives 0.50, 11 and 100 give 0.55, and 101 gives 0.60.
    if (vocabSize > extraLargeVocabThreshold) return {0.60f, 4.5f};
    if (vocabSize > largeVocabThreshold) return {0.55f, 4.5f};
    return {0.50f, 4.5f};
}

std::int64_t ContextBiasingConstants::defaultShortTermCbwTaperPivot(const Environment& env) {
    return envInt(env, "AURI_CBW_TAPER_PIVOT").value_or(1);
}

float ContextBiasingConstants::defaultShortTermCbwTaperExponent(const Environment& env) {
    return envFloat(env, "AURI_CBW_TAPER_EXP").value_or(2.0f);
}

float ContextBiasingConstants::defaultSpotterRescueMinSimilarity(const Environment& env) {
    return envFloat(env, "AURI_SPOTTER_MIN_SIM").value_or(0.0f);
}

float ContextBiasingConstants::defaultSpotterRescueMultiWordMinSimilarity(const Environment& env) {
    return envFloat(env, "AURI_SPOTTER_MIN_SIM_MULTI").value_or(0.0f);
}

bool ContextBiasingConstants::defaultSpotterRescueEnabled(const Environment& env) {
    return envBool(env, "AURI_SPOTTER_RESCUE").value_or(true);
}

std::optional<std::int64_t> ContextBiasingConstants::envInt(const Environment& env, std::string_view name) {
    const auto value = env.value(name);
    return value ? StringUtils::decimalInteger(*value) : std::nullopt;
}

std::optional<float> ContextBiasingConstants::envFloat(const Environment& env, std::string_view name) {
    const auto value = env.value(name);
    return value ? StringUtils::posixFloat(*value) : std::nullopt;
}

std::optional<bool> ContextBiasingConstants::envBool(const Environment& env, std::string_view name) {
    const auto value = env.value(name);
    if (!value) return std::nullopt;
    // Case is ignored but spaces are not stripped here, so "TRUE" matches and "on " with a
    // trailing space does not.
    const std::string word = platform::foundation::Text::lowercased(*value);
    if (word == "1" || word == "true" || word == "yes" || word == "on") return true;
    if (word == "0" || word == "false" || word == "no" || word == "off") return false;
    // An unknown word is no answer rather than false, which leaves the choice to the caller's
    // fallback.
    return std::nullopt;
}

}  // namespace aurivox
