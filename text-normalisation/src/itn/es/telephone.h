#pragma once

#include <optional>
#include <string>
#include <string_view>

// Spanish spoken telephone numbers as grouped digits: "cinco cinco cinco uno dos tres cuatro" is
// 555-1234, with a country code after "más" (+52-...), "triple" for a digit said three times and
// an extension after "extensión" (" ext. 12"). Pure and thread-safe.
namespace veve::itn::es::telephone {

// The digit of one exact word: "cero" 0, "un", "uno", "una" 1, ... "nueve" 9.
std::optional<int> single_digit(std::string_view word);

std::optional<std::string> parse(std::string_view span);

// The sentence search's form. A span holding the article "un" or "una" is no telephone number,
// whose digit one is said "uno" ("un doce por ciento" is no 112). Two-digit groups are read into
// a number of telephone length only, seven digits or more: "doce quince" is the numbers 12 and
// 15, never 1215, while "nueve uno uno" is 911.
std::optional<std::string> parse_in_sentence(std::string_view span);

}  // namespace veve::itn::es::telephone
