#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Spanish number words for speech: plain lower-case ASCII without accents ("dieciseis",
// "millon"), the long scale up to the billones, a thousand millions being "mil millones". A
// count before "mil", "millon(es)" or "billon(es)" ends in "un" ("cuarenta y un mil",
// "veintiun millones"); a number that ends in one says "uno" ("cuarenta y uno"). Pure and
// thread-safe.
namespace veve::tn::es {

// The words of one group of three digits (0 to 999); the empty string for 0. "cien" for 100,
// "ciento" in front of the rest of 101 to 199.
std::string chunk_to_words(uint32_t n);

// Whether a magnitude has words: below 10^15.
bool is_spellable(uint64_t magnitude);

// The words with a final "uno" shortened: "uno" is "un", "treinta y uno" "treinta y un",
// "veintiuno" "veintiun"; other words stay.
std::string shorten_final_uno(std::string_view words);

// The words of n, at least 1. A magnitude that is not spellable is read digit by digit, so the
// tables are never indexed past their ends; the classes decline such values before they get here.
std::string unsigned_to_words(uint64_t n);

// The words of n: "cero" for 0, "menos " and the words of the magnitude when negative.
std::string number_to_words(int64_t n);

// One word per ASCII digit ("cero" to "nueve"), joined with single spaces; every other
// character is skipped. A text without digits gives the empty string.
std::string spell_digits(std::string_view text);

// The magnitude of n as an unsigned value (the most negative value included).
constexpr uint64_t magnitude(int64_t n) {
    return n < 0 ? ~static_cast<uint64_t>(n) + 1 : static_cast<uint64_t>(n);
}

}  // namespace veve::tn::es
