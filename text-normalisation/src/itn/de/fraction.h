#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// German spoken fractions as digits with a slash: "drei viertel" is "3/4", "ein halb" "1/2",
// "drei zwei hundertstel" "3/200", "zwei drei viertel" the mixed number "2 3/4". Pure and
// thread-safe.
namespace veve::itn::de::fraction {

// The value of one denominator word ("halb" to "hundertstel", and "nulltel" for 0).
std::optional<int64_t> parse_denominator(std::string_view word);

// Lower-case numerator words and then denominator words, as "N/D"; the numerator takes as few
// words as it can.
std::optional<std::string> parse_simple_fraction(std::string_view text);

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::itn::de::fraction
