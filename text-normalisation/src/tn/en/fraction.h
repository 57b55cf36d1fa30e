#pragma once

#include <optional>
#include <string>
#include <string_view>

// English fractions for speech: "3/4" is "three quarters", "1/5" "one fifth", "2 1/2" "two and
// a half". Pure and thread-safe.
namespace veve::tn::en::fraction {

std::optional<std::string> parse(std::string_view span);

// One fraction "numerator/denominator"; in_mixed is set when it follows a whole number, where
// one half is "a half". The denominator may carry an ordinal suffix of either case ("1/4th").
std::optional<std::string> parse_simple(std::string_view text, bool in_mixed);

}  // namespace veve::tn::en::fraction
