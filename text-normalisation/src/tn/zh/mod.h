#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Chinese number words for speech, in toneless pinyin: one lower-case syllable per word, words
// joined by single spaces. Groups of four digits take the scales "wan", "yi", "zhao" and "jing";
// 1 is always "yi" and 2 always "er", so the scale of 10^8 and the digit 1 share a word. Pure and
// thread-safe.
namespace veve::tn::zh {

// The words of one group of four digits (0 to 9999); the empty string for 0.
std::string wan_group_to_words(uint16_t group);

// The words of n; the empty string for 0 (callers speak zero through number_to_words). A gap of
// zeros between two groups spoken is "ling", once.
std::string unsigned_to_words(uint64_t n);

// "ling" for 0, "fu " and the words of the magnitude when negative.
std::string number_to_words(int64_t n);

// One digit word per ASCII digit, joined with single spaces; every other character is dropped.
std::string spell_digits(std::string_view text);

}  // namespace veve::tn::zh
