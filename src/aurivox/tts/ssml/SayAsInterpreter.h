#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace aurivox::SayAsInterpreter {

// Reads a short written token out as English words, whatever the surrounding language: the
// content of an SSML say-as element, and the numbers the English normaliser finds. Stateless
// apart from constant tables and one shared spell-out formatter; any thread.

inline constexpr std::array<std::string_view, 19> ordinalWords{
    "first",      "second",     "third",      "fourth",     "fifth",      "sixth",     "seventh",
    "eighth",     "ninth",      "tenth",      "eleventh",   "twelfth",    "thirteenth", "fourteenth",
    "fifteenth",  "sixteenth",  "seventeenth", "eighteenth", "nineteenth"};

// Indexed by month number; entry 0 is empty.
inline constexpr std::array<std::string_view, 13> monthNames{
    "", "January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
    "November", "December"};

inline constexpr std::array<std::string_view, 10> digitWords{"zero", "one", "two",   "three", "four",
                                                             "five", "six", "seven", "eight", "nine"};

// The content read as the kind says ("cardinal", "number", "ordinal", "year", "digits",
// "telephone", "date", "time", "fraction", "characters", "spell-out"); the kind is matched
// case-blind and both are trimmed of blanks and tabs. Never fails: where a kind's rule does not
// apply the text comes back (trimmed; untrimmed for "year" and for unknown kinds).
std::string interpret(std::string_view content, std::string_view interpretAs,
                      const std::optional<std::string>& format = std::nullopt);

// 1-19 from ordinalWords, else the cardinal words with their last word made ordinal.
std::string ordinalWord(std::int64_t number);
// Years of four digits as spoken ("nineteen eighty-four", "two thousand five", "nineteen oh
// five"); any other value as its cardinal words.
std::string interpretYear(std::int64_t year);

}  // namespace aurivox::SayAsInterpreter
