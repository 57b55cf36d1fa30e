#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Hindi number words for speech, romanised: lower-case ASCII words joined with single spaces, a
// word of its own for every number below 100, and the Indian scales (hazaar, lakh, crore, arab,
// kharab), each a hundred times the one below from the lakh on. Pure and thread-safe; C++17-clean,
// since the grammar builder speaks its numbers with it too.
namespace veve::tn::hi {

// The word of a number from 0 to 99 ("shunya" to "ninyaanbe"); the digit words are the first ten.
std::string_view table_word(unsigned value);

// The words of a count before a scale word: below 100 its word, else the hundreds ("pandrah
// sau"), read in pairs of digits from 10,000 on ("ek sau teis sau paintaalees" for 12,345).
std::string small_number_to_words(uint32_t value);

// The words of a value above 0; the empty string for 0.
std::string unsigned_to_words(uint64_t value);

// "shunya" for 0, "rhin " and the words of the magnitude when negative.
std::string number_to_words(int64_t value);

// One digit word per ASCII digit of the text, in order, every other character dropped.
std::string spell_digits(std::string_view text);

}  // namespace veve::tn::hi
