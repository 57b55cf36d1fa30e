#pragma once

#include "Lazy.h"
#include "int128.h"
#include "registry/Parser.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// English number words as a recogniser writes them, read as a value and written in digits
// ("two thousand and five" is 2005). The cardinal class of spoken-to-written normalisation, and
// the number reader of every other English spoken class. Pure and thread-safe.
namespace veve::itn::en::cardinal {

using SmallTable = std::unordered_map<std::string_view, int64_t>;
using ScaleTable = std::unordered_map<std::string_view, int128>;

// "zero" to "nineteen"; "twenty" to "ninety"; "hundred", "thousand" ... "sextillion", "lakh" and
// "crore". Built on first use, by one thread while concurrent first users wait.
extern const Lazy<SmallTable> ONES;
extern const Lazy<SmallTable> TENS;
extern const Lazy<ScaleTable> SCALES;

// "o", "oh", "zero" and "nought" give '0', "one" to "nine" '1' to '9'; the word must be lower case.
std::optional<char> single_digit_char(std::string_view word);

// The grammatical reading: lower-cased, split at white space, "a" and "and" dropped. Two or more
// digit words are read digit by digit ("oh seven" is 7); otherwise the words must form one
// well-formed English number, largest group first. A word that cannot follow the one before it
// ("nineteen eighty four", "five twenty", "one thousand million") gives nothing, as does a value
// beyond the signed 128-bit range.
std::optional<int128> words_to_number(std::string_view text);

// How many of the lower-case words, from the first, make the longest well-formed number of the
// group-by-group reading ("a" and "and" taken in where they stand, never as the last word): "five
// hundred and nine and two" gives 4, "nine nine" 1; 0 when the first word is no number.
size_t longest_number_prefix(std::span<const std::string_view> words);

// The digit-group reading of flights and runways: each group (a digit or teen word, or a tens
// word with an optional digit word) gives its own digits ("seven forty seven" is 747). Spans
// with a scale word, or of one group, are read grammatically.
std::optional<int128> words_to_number_aviation(std::string_view text);

// Step two of the grammatical reading, on words already lower-cased and split: the colloquial
// hundreds ("nineteen hundred oh five" is 1905), else the group-by-group accumulation.
std::optional<int128> grammatical_words_to_number(const std::vector<std::string>& words);

// The span in digits under the reading, "-" in front after "minus " or "negative "; nothing when
// the reading gives nothing. "zero" in any case, and a capitalised lone "Twelve", are claimed and
// kept as written.
std::optional<std::string> parse_with_reading(std::string_view text, const NumberReader& reader);
std::optional<std::string> parse(std::string_view text);
std::optional<std::string> parse_aviation(std::string_view text);

// A house number or code read group by group: the aviation reading, after one letter where the
// span begins with one ("t four eighty" is t480, the letter as written).
std::optional<std::string> parse_code(std::string_view text);

// A count before a compound measure, the sentence search's reading before a plural noun ("two
// five minute breaks" is "2 5-minute"): two numbers that make no one well-formed number, then a
// singular noun or unit, written as the count, a space, the measure and the noun joined by a
// hyphen. Nothing for any other words.
std::optional<std::string> parse_count_and_measure(std::string_view text);

// Cuts a leading "minus " or "negative " off lower-case text; true when there was one.
bool strip_sign_word(std::string_view& text);

// The value as a signed 64-bit number, or nothing when it does not fit: the classes that write
// 64-bit values decline a larger one instead of cutting it.
std::optional<int64_t> to_int64(std::optional<int128> value);

}  // namespace veve::itn::en::cardinal
