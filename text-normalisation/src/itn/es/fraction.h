#pragma once

#include <optional>
#include <string>
#include <string_view>

// Spanish spoken fractions as digits: "tres cuartos" is 3/4, "dos y un cuarto" 2 1/4, "menos
// tres cuartos" -3/4, "dos y medio" 2 1/2. A few everyday phrases ("medio", "un cuarto") stay
// words. Pure and thread-safe.
namespace veve::itn::es::fraction {

// "un", "uno", "una" 1 to "nueve" 9.
std::optional<int> parse_denom_unit(std::string_view word);

// Numerator words and a denominator word: "3/4".
std::optional<std::string> parse_simple_fraction(std::string_view text);

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::itn::es::fraction
