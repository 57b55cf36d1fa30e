#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "platform/foundation/UnicodeScalarProperties.h"

namespace platform::foundation {
namespace {

TEST(UnicodeScalarProperties, NumericValuesOfDigitsOfEveryScriptFractionsAndIdeographs) {
    const std::vector<std::pair<char32_t, std::optional<double>>> cases{
        {U'7', 7.0},       {U'\u0667', 7.0},  // Arabic-Indic seven
        {U'\uff17', 7.0},  // full-width seven
        {U'\u4e03', 7.0},  // the ideograph seven
        {U'\u00bd', 0.5},  {U'\u216b', 12.0},  // Roman numeral twelve
        {U'a', std::nullopt}, {U'\u597d', std::nullopt},
    };
    for (const auto& [scalar, expected] : cases) {
        EXPECT_EQ(UnicodeScalarProperties::numericValue(scalar), expected) << static_cast<unsigned>(scalar);
    }
}

TEST(UnicodeScalarProperties, DecimalNumericTypeOnlyForPositionalDigits) {
    const std::vector<std::pair<char32_t, bool>> cases{
        {U'0', true},       {U'9', true},       {U'\u0667', true},  // Arabic-Indic seven
        {U'\uff13', true},  // full-width three
        {U'\u00b2', false},  // superscript two: a digit, but not decimal
        {U'\u2460', false},  // circled one
        {U'\u00bd', false},  {U'\u4e09', false},  // the ideograph three
        {U'a', false},      {U'\uff5e', false},
    };
    for (const auto& [scalar, expected] : cases) {
        EXPECT_EQ(UnicodeScalarProperties::hasDecimalNumericType(scalar), expected) << static_cast<unsigned>(scalar);
    }
}

}  // namespace
}  // namespace platform::foundation
