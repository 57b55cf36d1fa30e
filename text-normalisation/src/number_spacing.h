#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veve {

// A spoken-to-written answer with the spaces around the numbers it writes kept. A run of letters
// that stands right before or after a digit in the answer and is a whole word of the span it
// answers for ("500BC" for "five hundred BC", "version2.3ist" for "version zwei punkt drei ist")
// is set apart from the number by a space ("500 BC", "version 2.3 ist"). Where only a point or a
// comma stands between such a word and a digit ("zehn.3") the answer is no reading at all:
// nothing is given, and the sentence search reads the shorter span. Letters that no word of the
// span is (ordinal endings as in "3rd" or "1er", units, "x2") are left as they are, and so is
// anything in an e-mail or web address: a piece of the answer holding "@" or "/", or ending in a
// dot and letters (a domain, "firma2.de"). An answer whose address takes in a word of the span
// is no reading either (a word glued to a part of the address, a letter or an "@" before its
// "www", or the span's own first or last word copied beside it): the search reads a shorter span, so the
// address covers only its own words. Cheap where the answer has no digit beside a letter and
// neither "@" nor a dot.
std::optional<std::string> with_numbers_apart(std::string_view span, std::string answer);

}  // namespace veve
