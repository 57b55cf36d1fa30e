#pragma once

#include <optional>
#include <string>
#include <string_view>

// German spoken quantities with a unit as digits and a symbol: "fünf kilometer" is "5 km",
// "minus zwei meter" "-2 m", "drei viertel liter" "3/4 l", "fünfzig kilometer pro stunde"
// "50 km/h", "zehn quadrat meter" "10 m²", "fünf pro stunde" "5 /h". Pure and thread-safe.
namespace veve::itn::de::measure {

// The written amount of lower-case, trimmed number words: a fraction, a decimal, a whole number
// before a large scale word, or a whole number.
std::optional<std::string> parse_number_value(std::string_view text);

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::itn::de::measure
