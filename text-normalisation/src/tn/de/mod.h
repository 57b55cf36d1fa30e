#pragma once

#include "tn/Gender.h"

#include <cstdint>
#include <string>
#include <string_view>

// German number words for speech: lower-case ASCII ("fuenf", "zwoelf", "dreissig"), compounds in
// one word ("einundzwanzig", "neunhundertneunzig"), the thousands glued to a remainder below 100
// ("zweitausendvierundzwanzig") and apart from a larger one ("zweitausend fuenfhundert"), then
// "million", "milliarde" and "billion" as words of their own. Pure and thread-safe.
namespace veve::tn::de {

// 10^15: from here on a magnitude has no words.
inline constexpr uint64_t UNSPELLABLE = 1'000'000'000'000'000ULL;

constexpr bool is_spellable(uint64_t magnitude) { return magnitude < UNSPELLABLE; }

// The magnitude of n as an unsigned value (the most negative value included).
constexpr uint64_t magnitude(int64_t n) {
    return n < 0 ? ~static_cast<uint64_t>(n) + 1 : static_cast<uint64_t>(n);
}

// The word for one before a name of the gender: "eine" before a feminine one ("eine meile"),
// "ein" before the others ("ein kilometer", "ein pfund").
constexpr std::string_view one_before(Gender gender) { return gender == Gender::feminine ? "eine" : "ein"; }

// 0 to 99: "eins" for 1, "einundzwanzig" for 21. A larger n is read digit by digit.
std::string two_digit_to_words(uint32_t n);

// One group of three digits (0 to 999); the empty string for 0 ("einhunderteins" for 101). A
// larger n is read digit by digit.
std::string chunk_to_words(uint32_t n);

// The words of n; the empty string for 0. A magnitude without words is read digit by digit, so
// the tables are never indexed past their ends; the classes decline such values first.
std::string unsigned_to_words(uint64_t n);

// "null" for 0, "minus " and the words of the magnitude when negative.
std::string number_to_words(int64_t n);

// One word per ASCII digit ("null" to "neun"), joined with single spaces; every other character
// is skipped. A text without digits gives the empty string.
std::string spell_digits(std::string_view text);

}  // namespace veve::tn::de
