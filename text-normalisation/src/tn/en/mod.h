#pragma once

#include "int128.h"

#include <cstdint>
#include <string>
#include <string_view>

// English number words for speech: lower case, one space between words, never a hyphen, and 0
// is always "zero". Pure and thread-safe; the tables are constants.
namespace veve::tn::en {

// Each ASCII digit of the text as its word, every other character skipped ("1-2a3" is
// "one two three"); no digit gives the empty string.
std::string spell_digits(std::string_view text);

// The words of a count below two thousand ("nineteen hundred ninety nine"); 0 gives the empty
// string. A count of 2,000 or more is spelled as number_to_words reads it.
std::string chunk_to_words(uint32_t n);

// The cardinal words of any signed 64-bit value, without "and" ("one hundred five",
// "minus forty two").
std::string number_to_words(int64_t n);

// The cardinal words of any unsigned 128-bit value, with "and" between "hundred" and the tens
// of the last group only ("one thousand one hundred and one"). A quintillion count of 1,000 to
// 1,999 reads "fifteen hundred quintillion"; larger counts are spelled in groups of their own
// ("two thousand quintillion").
std::string number_to_words_and(uint128 n);

}  // namespace veve::tn::en
