#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

// Spoken Hindi numbers, in Devanagari number words, written with Devanagari digits: the number
// vocabulary and arithmetic every Hindi spoken-to-written pass uses, and the pass that rewrites
// the runs of number words left in a text ("दो हज़ार पाँच सौ लोग" becomes "२५०० लोग"). Words are
// compared byte for byte in the decomposed nukta form (base letter, then U+093C). All arithmetic
// is overflow-checked: a value beyond the signed 64-bit range is no value. Pure and thread-safe.
namespace veve::itn::hi::cardinal {

using Words = std::span<const std::string_view>;

// The value 0 to 99 of one of the 124 word forms.
std::optional<int64_t> word_to_value(std::string_view word);

// The value of "सौ", "हजार", "हज़ार", "लाख", "करोड़" or "अरब".
std::optional<int64_t> scale_value(std::string_view word);

// Known to word_to_value or scale_value.
bool is_hi_number_word(std::string_view word);

// One of the seven words that scale the number after them by a fraction: सवा, साढ़े, डेढ़, ढाई,
// पौने, पौना, पौन.
bool is_modifier(std::string_view word);

// A number word, a scale word or a modifier: what the passes take runs of.
bool is_number_like(std::string_view word);

// The smallest scale value among the words; 1 when none is a scale word.
int64_t find_lowest_scale(Words words);

// The value of number and scale words without a modifier, read in time linear in the number of
// words: the highest scale splits the list at its first occurrence, the words before it multiply
// it and the words after it add to it.
std::optional<int64_t> parse_compound_number(Words words);

// The same with an optional leading modifier, worked out with truncating divisions.
std::optional<int64_t> words_to_number(Words words);

// The decimal digits of the value as Devanagari digits; "-" before those of a negative value's
// magnitude.
std::string to_devanagari(int64_t value);

// The text with each ASCII digit replaced by the Devanagari digit of the same value.
std::string to_devanagari_str(std::string_view text);

// The Devanagari digit of 0 to 9.
std::string to_devanagari_digit(unsigned digit);

// The word without one trailing "!", ",", ".", ":", ";" or "?", and that character; the word
// unchanged and nothing when it ends in none.
std::pair<std::string_view, std::optional<char>> strip_trailing_punct(std::string_view word);

// The text with every run of number words, fifteen words at most, written in digits; a run never
// reaches past a word that lost its punctuation, so no mark is dropped. Words are joined by single
// spaces.
std::string process(std::string_view text);

}  // namespace veve::itn::hi::cardinal
