#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// French spoken decimals as written numbers with a decimal comma: "trois virgule quatorze" is
// 3,14, "deux virgule cinq millions" 2,5 millions, "trois millions" 3 millions; digits are
// grouped by threes with a space (1 234,567 8). A whole number before "mille" is left to the
// cardinal class ("deux mille" is 2000), a decimal keeps it ("deux virgule cinq mille").
namespace veve::itn::fr::decimal {

std::optional<std::string> parse(std::string_view span);

// The written decimal of lower-case words around " virgule ".
std::optional<std::string> parse_virgule_decimal(std::string_view text);

// The value of an integer part: "zero" and "zéro" are 0, anything else its number words.
std::optional<int64_t> parse_integer_part(std::string_view text);

// The digits in groups of three from the right, a space between groups ("1234" is "1 234").
std::string group_from_right(std::string_view digits);

}  // namespace veve::itn::fr::decimal
