#pragma once

#include <optional>
#include <string>
#include <string_view>

// Spoken English decimals ("three point one four" is 3.14, "point five" .5) and quantities with
// a trailing scale word ("one point five million" is "1.5 million"). Pure and thread-safe.
namespace veve::itn::en::decimal {

// The whole span: a point form, or a number with a trailing "thousand", "million", "billion" or
// "trillion" (kept as spoken). A number that already holds a scale word before its last one
// ("three million four hundred thousand") is left to the cardinal class.
std::optional<std::string> parse(std::string_view text);

// The point form alone, on lower-case text: an optional "minus " or "negative ", the integer
// words (none before a leading "point "), " point " and the fraction words, digit by digit
// except that a tens word and a following one to nine make one group ("twenty five" is 25).
std::optional<std::string> parse_point_decimal(std::string_view text);

// A dotted version: three or more numbers joined by "point" ("two point three point one" is
// 2.3.1, "one point ten point oh" 1.10.0). A number of digit words keeps its digits as spoken
// ("oh five" is 05); any other must be one well-formed cardinal.
std::optional<std::string> parse_version(std::string_view text);

}  // namespace veve::itn::en::decimal
