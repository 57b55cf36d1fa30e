#pragma once

#include <optional>
#include <string>
#include <string_view>

// German spoken decimals with a decimal comma: "drei komma eins vier" is "3,14",
// "eins komma fünf millionen" "1,5 millionen", and a whole number before a large scale word
// keeps the word ("zwei millionen" is "2 millionen"). Pure and thread-safe.
namespace veve::itn::de::decimal {

// The digit of one digit word of the fractional part ("null" to "neun", "ein" and "eins").
std::optional<char> digit_of(std::string_view word);

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::itn::de::decimal
