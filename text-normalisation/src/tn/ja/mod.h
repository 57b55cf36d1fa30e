#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Japanese number words for speech, in romaji: lower-case ASCII words joined with single spaces,
// the four-digit scales "man" and "oku", and counts of "man oku" above them. Pure and
// thread-safe.
namespace veve::tn::ja {

// The digit words "zero" to "kyuu", indexed by the digit.
std::string_view digit_word(unsigned digit);

// The words of one group of four digits (0 to 9999); the empty string for 0.
std::string chunk_to_words(uint32_t value);

// Whether a magnitude has words: below 10^16.
constexpr bool is_spellable(uint64_t magnitude) { return magnitude < 10'000'000'000'000'000ULL; }

// The words of a value from 1 to 9999999999999999; the empty string for 0. A larger value has no
// words and is read digit by digit, so the tables are never indexed past their ends; the classes
// decline such values before they get here.
std::string unsigned_to_words(uint64_t value);

// "zero" for 0, "mainasu " and the words of the magnitude when negative.
std::string number_to_words(int64_t value);

// One digit word per ASCII digit of the text, in order, every other character dropped.
std::string spell_digits(std::string_view text);

// The magnitude of a value as an unsigned value (the most negative value included).
constexpr uint64_t magnitude(int64_t value) {
    return value < 0 ? ~static_cast<uint64_t>(value) + 1 : static_cast<uint64_t>(value);
}

// The words of a value read from digits, or nothing when the value has none.
std::optional<std::string> spellable_words(int64_t value);

}  // namespace veve::tn::ja
