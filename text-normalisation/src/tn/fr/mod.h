#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// French number words for speech: lower-case ASCII without accents, hyphens inside the
// compounds ("vingt-deux", "quatre-vingt-dix-sept"), " et un" for 21 to 61 and "soixante et
// onze". Every 64-bit value has words. Pure and thread-safe.
namespace veve::tn::fr {

// The words of one group of three digits (0 to 999); the empty string for 0. With `plural`, a
// group ending on its multiplied hundred or on eighty says "cents" or "vingts" ("deux cents",
// "quatre-vingts"); before another number word they never do ("deux cent un"). A larger n is
// read digit by digit.
std::string chunk_to_words(uint32_t n, bool plural);

// The words of n; the empty string for 0. "cents" and "vingts" keep their plural at the end of
// the number and before "millions" and the larger scales, not before "mille": "mille deux
// cents", "cinq cents millions", "quatre-vingt mille".
std::string unsigned_to_words(uint64_t n);

// The words of n: "zero" for 0, "moins " and the words of the magnitude when negative.
std::string number_to_words(int64_t n);

// One word per ASCII digit ("zero" to "neuf"), joined with single spaces; every other character
// is skipped. A text without digits gives the empty string.
std::string spell_digits(std::string_view text);

// The magnitude of n as an unsigned value (the most negative value included).
constexpr uint64_t magnitude(int64_t n) {
    return n < 0 ? ~static_cast<uint64_t>(n) + 1 : static_cast<uint64_t>(n);
}

}  // namespace veve::tn::fr
