#pragma once

#include <optional>
#include <string>
#include <string_view>

// French spoken fractions with a slash: "trois quarts" is 3/4, "deux et demi" 2 1/2.
namespace veve::itn::fr::fraction {

std::optional<std::string> parse(std::string_view span);

// Numerator words and a denominator word ("cinq huitièmes" is 5/8); lower-case text.
std::optional<std::string> parse_simple_fraction(std::string_view text);

}  // namespace veve::itn::fr::fraction
