#pragma once

#include <string_view>

namespace veve {

// Whether a spoken-to-written answer glues a number it writes to a word of the sentence: a run
// of letters that stands right before or after a digit in the answer, or with only a point or a
// comma between ("version2.3ist", "zehn.3"), and is a
// whole word of the span it answers for ("die version zwei punkt drei ist"). Such an answer
// drops the spaces around the number, so the sentence search declines it and reads the shorter
// span ("die version 2.3 ist da"). Letters that no word of the span is (ordinal endings as in
// "3rd" or "1er", units, "x2") are no such word, nor is anything in an e-mail or web address: a
// piece of the answer holding "@" or "/", or ending in a dot and letters (a domain, "firma2.de").
// Cheap where the answer has no digit beside a letter.
bool glues_number_to_word(std::string_view span, std::string_view answer);

}  // namespace veve
