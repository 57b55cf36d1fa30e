/*
 * Pins how the context-biasing defaults follow from a vocabulary size and from environment
 * variables. The readers take the environment as an argument, so the tests pass a FixedEnvironment
 * instead of changing that of the process. Most tests are tables that pair a raw string with the
 * value it must give, and a string that cannot be parsed gives the same result as an unset
 * variable. The last test changes one environment between calls.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/ContextBiasingConstants.h"
#include "platform/foundation/FixedEnvironment.h"

using aurivox::ContextBiasingConstants;
using platform::foundation::FixedEnvironment;

namespace {

// An empty optional leaves the name unset, which is a different case from setting it to "". The
// unrelated entry keeps the environment from being empty, so the lookup has to go by name.
FixedEnvironment with(const char* name, std::optional<std::string> value) {
    FixedEnvironment env{{"UNRELATED", "1"}};
    if (value) env.set(name, *value);
    return env;
}

TEST(ContextBiasingConstants, VocabularySizeClasses) {
    using Config = ContextBiasingConstants::VocabSizeConfig;
    // The upper bounds belong to the smaller class: 10 still gives 0.50 and 11 gives 0.55, 100
    // still gives 0.55 and 101 gives 0.60. The second value stays 4.5 throughout.
    EXPECT_EQ(ContextBiasingConstants::rescorerConfig(0), (Config{0.50f, 4.5f}));
    EXPECT_EQ(ContextBiasingConstants::rescorerConfig(10), (Config{0.50f, 4.5f}));
    EXPECT_EQ(ContextBiasingConstants::rescorerConfig(11), (Config{0.55f, 4.5f}));
    EXPECT_EQ(ContextBiasingConstants::rescorerConfig(100), (Config{0.55f, 4.5f}));
    EXPECT_EQ(ContextBiasingConstants::rescorerConfig(101), (Config{0.60f, 4.5f}));
}

// A value counts only when all of it is a decimal integer that fits 64 bits: "007" is 7, while
// "2.0" or a space on either side falls back to 1. 9223372036854775808 is one past INT64_MAX and
// gives the default, not the nearest limit.
TEST(ContextBiasingConstants, TheTaperPivotIsAWholeDecimalInteger) {
    const struct {
        std::optional<std::string> value;
        std::int64_t pivot;
    } cases[] = {
        {std::nullopt, 1}, {"2", 2},   {"-3", -3},  {"+4", 4},     {"007", 7}, {" 2", 1},
        {"2 ", 1},         {"2.0", 1}, {"two", 1},  {"", 1},       {"+", 1},   {"9223372036854775808", 1},
        {"9223372036854775807", INT64_MAX},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ContextBiasingConstants::defaultShortTermCbwTaperPivot(with("AURI_CBW_TAPER_PIVOT", c.value)), c.pivot)
            << c.value.value_or("(unset)");
}

// A number followed by anything else is dropped whole: "1.5x" gives 2.0, not 1.5. The rows with a
// leading space or tab matter because strtof skips those by itself, so checking where the parse
// stopped would not catch them.
TEST(ContextBiasingConstants, FloatsUseUpTheWholeValue) {
    const struct {
        std::optional<std::string> value;
        float exponent;
    } cases[] = {
        {std::nullopt, 2.0f}, {"1.5", 1.5f}, {"1e1", 10.0f}, {"+0.5", 0.5f}, {"-1", -1.0f}, {"1.5x", 2.0f},
        {" 1.5", 2.0f},       {"\t1.5", 2.0f}, {"1.5 ", 2.0f}, {"", 2.0f},    {"abc", 2.0f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ContextBiasingConstants::defaultShortTermCbwTaperExponent(with("AURI_CBW_TAPER_EXP", c.value)),
                  c.exponent)
            << c.value.value_or("(unset)");
    EXPECT_EQ(ContextBiasingConstants::defaultSpotterRescueMinSimilarity(FixedEnvironment{}), 0.0f);
    // 1.25 comes back as it is: this reader does not cut a similarity to 1, unlike a term's
    // minSimilarity.
    EXPECT_EQ(ContextBiasingConstants::defaultSpotterRescueMinSimilarity(with("AURI_SPOTTER_MIN_SIM", "1.25")), 1.25f);
    EXPECT_EQ(ContextBiasingConstants::defaultSpotterRescueMultiWordMinSimilarity(FixedEnvironment{}), 0.0f);
    EXPECT_EQ(ContextBiasingConstants::defaultSpotterRescueMultiWordMinSimilarity(
                  with("AURI_SPOTTER_MIN_SIM_MULTI", "0.7")),
              0.7f);
    // The names are exact: another case is another variable.
    EXPECT_EQ(ContextBiasingConstants::defaultSpotterRescueMinSimilarity(with("auri_spotter_min_sim", "0.9")), 0.0f);
}

// The switch is on unless the value is one of the words for off, so "maybe" and "" leave it on.
// Blanks are not trimmed: " no" is not "no".
TEST(ContextBiasingConstants, TheRescueSwitchReadsEightWords) {
    const struct {
        std::optional<std::string> value;
        bool enabled;
    } cases[] = {
        {std::nullopt, true}, {"OFF", false}, {"No", false}, {"0", false}, {"false", false}, {"off", false},
        {"Yes", true},        {"1", true},    {"TRUE", true}, {"on", true}, {"maybe", true},  {"", true},
        {" no", true},        {"no ", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ContextBiasingConstants::defaultSpotterRescueEnabled(with("AURI_SPOTTER_RESCUE", c.value)), c.enabled)
            << c.value.value_or("(unset)");
}

// One object gives 1, 5 and 1 again. A value remembered from the first read would fail the second
// check, and one remembered from the second would fail the third.
TEST(ContextBiasingConstants, ValuesFollowTheEnvironmentAtEveryRead) {
    FixedEnvironment env;
    EXPECT_EQ(ContextBiasingConstants::defaultShortTermCbwTaperPivot(env), 1);
    env.set("AURI_CBW_TAPER_PIVOT", "5");
    EXPECT_EQ(ContextBiasingConstants::defaultShortTermCbwTaperPivot(env), 5);
    env.unset("AURI_CBW_TAPER_PIVOT");
    EXPECT_EQ(ContextBiasingConstants::defaultShortTermCbwTaperPivot(env), 1);
}

}  // namespace
