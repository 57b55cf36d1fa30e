#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// French number words for speech: lower-case ASCII without accents, hyphens inside the
// compounds ("vingt-deux", "quatre-vingt-dix-sept"), " et un" for 21 to 61 and "soixante et
// onze". Every 64-bit value has words. Pure and thread-safe.
namespace veve::tn::fr {

// The words of one group of three digits (0 to 999); the empty string for 0. With
// `plural_cent`, a group ending on its hundred says "cents" ("deux cents"). A larger n is read
// digit by digit.
std::string chunk_to_words(uint32_t n, bool plural_cent);

// The words of n; the empty string for 0. "cents" takes its plural only in a number below 1000.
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
