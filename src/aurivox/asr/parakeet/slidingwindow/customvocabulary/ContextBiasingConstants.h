#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/foundation/Environment.h"

namespace aurivox {

// The tuning values of context biasing: the keyword spotter's and a vocabulary's defaults, the
// rescorer's similarity thresholds, the vocabulary-size classes, the BK-tree switches, and five
// values the environment may override. No instances and no state: the overridable values are
// read from the environment afresh on every call (a caller that wants one fixed stores it).
// Any thread may use everything here.
class ContextBiasingConstants {
public:
    ContextBiasingConstants() = delete;

    static constexpr int wildcardTokenId = -1;
    static constexpr int defaultBlankId = 1024;  // the blank of the Parakeet CTC 110M set
    static constexpr float defaultMinSpotterScore = -15.0f;
    static constexpr float defaultMinVocabCtcScore = -12.0f;
    static constexpr float ctcTemperature = 1.0f;
    static constexpr float blankBias = 0.0f;
    static constexpr float minSimilarityFloor = 0.5f;
    static constexpr float defaultMinSimilarity = 0.52f;
    static constexpr float defaultMinCombinedConfidence = 0.54f;
    static constexpr float lengthRatioThreshold = 0.75f;
    static constexpr float shortWordSimilarity = 0.8f;
    static constexpr float stopwordSpanSimilarity = 0.85f;
    static constexpr float defaultCbw = 3.0f;
    static constexpr float defaultAlpha = 0.5f;
    static constexpr double defaultMarginSeconds = 0.1;
    static constexpr int largeVocabThreshold = 10;
    static constexpr int extraLargeVocabThreshold = 100;
    static constexpr int baselineTokenCountForThreshold = 3;
    static constexpr float thresholdRelaxationPerToken = 1.0f;
    static constexpr int defaultReferenceTokenCount = 3;
    static constexpr bool defaultUseAdaptiveThresholds = true;
    static constexpr int shortWordMaxLength = 4;  // characters
    static constexpr bool useBkTree = false;
    static constexpr int bkTreeMaxDistance = 3;

    // The similarity threshold and context-biasing weight for a vocabulary of a given size.
    struct VocabSizeConfig {
        float minSimilarity = 0.0f;
        float cbw = 0.0f;
        bool operator==(const VocabSizeConfig&) const = default;
    };

    // 0.50 up to largeVocabThreshold terms, 0.55 up to extraLargeVocabThreshold, 0.60 above;
    // cbw 4.5 in every class.
    static VocabSizeConfig rescorerConfig(int vocabSize);

    using Environment = platform::foundation::Environment;

    // AURI_CBW_TAPER_PIVOT as a whole decimal integer (an optional sign and ASCII digits,
    // within 64 bits), else 1.
    static std::int64_t defaultShortTermCbwTaperPivot(const Environment& env = Environment::process());
    // AURI_CBW_TAPER_EXP as a float read in the POSIX locale, the whole text, else 2.0.
    static float defaultShortTermCbwTaperExponent(const Environment& env = Environment::process());
    // AURI_SPOTTER_MIN_SIM the same way, else 0.0.
    static float defaultSpotterRescueMinSimilarity(const Environment& env = Environment::process());
    // AURI_SPOTTER_MIN_SIM_MULTI the same way, else 0.0.
    static float defaultSpotterRescueMultiWordMinSimilarity(const Environment& env = Environment::process());
    // AURI_SPOTTER_RESCUE lower-cased: "1", "true", "yes", "on" give true, "0", "false", "no",
    // "off" false; anything else, and no variable, true.
    static bool defaultSpotterRescueEnabled(const Environment& env = Environment::process());

private:
    static std::optional<std::int64_t> envInt(const Environment& env, std::string_view name);
    static std::optional<float> envFloat(const Environment& env, std::string_view name);
    static std::optional<bool> envBool(const Environment& env, std::string_view name);
};

}  // namespace aurivox
