/*
 * Builds number words from the bottom up: two_digit_to_words feeds chunk_to_words, and
 * unsigned_to_words cuts a value into counts of the large scales, thousands and a remainder, then
 * joins the parts. The range checks in front send larger values to spell_digits, so no lookup runs
 * past the end of a word table.
 */
#include "tn/de/mod.h"

#include "tn/de/number_words.h"
#include "tn/number_speller.h"

#include <array>
#include <vector>

namespace veve::tn::de {
namespace {

struct Scale {
    uint64_t value;
    std::string_view singular;
    std::string_view plural;
};

// Largest first: each scale takes its count and leaves the remainder to the next, which keeps a
// count below 1000, as chunk_to_words needs.
constexpr std::array<Scale, 3> LARGE_SCALES{{
    {1'000'000'000'000ULL, "billion", "billionen"},
    {1'000'000'000ULL, "milliarde", "milliarden"},
    {1'000'000ULL, "million", "millionen"},
}};

}  // namespace

std::string two_digit_to_words(uint32_t n) {
    if (n > 99) return spell_digits(std::to_string(n));
    if (n < 13) return std::string(SMALL[n]);
    if (n < 20) return std::string(TEENS[n - 13]);
    std::string out;
    if (n % 10 != 0) {
        out = PREFIXES[n % 10];
        out += "und";
    }
    // Units come before tens, and the table of tens starts at twenty: 21 gives "ein", "und" and
    // TENS[0].
    out += TENS[n / 10 - 2];
    return out;
}

std::string chunk_to_words(uint32_t n) {
    if (n > 999) return spell_digits(std::to_string(n));
    std::string out;
    if (n >= 100) {
        out = PREFIXES[n / 100];
        out += "hundert";
    }
    if (n % 100 != 0) out += two_digit_to_words(n % 100);
    return out;
}

std::string unsigned_to_words(uint64_t n) {
    if (!is_spellable(n)) return spell_digits(std::to_string(n));
    std::vector<std::string> parts;
    for (const Scale& scale : LARGE_SCALES) {
        if (n < scale.value) continue;
        const auto count = static_cast<uint32_t>(n / scale.value);
        n %= scale.value;
        std::string part = count == 1 ? std::string("eine") : chunk_to_words(count);
        part += ' ';
        part += count == 1 ? scale.singular : scale.plural;
        parts.push_back(std::move(part));
    }
    if (n >= 1000) {
        const auto count = static_cast<uint32_t>(n / 1000);
        std::string thousands = count == 1 ? std::string("ein") : chunk_to_words(count);
        // A count ending in one says "ein" before "tausend": "achthunderteintausend".
        if (thousands.ends_with("eins")) thousands.pop_back();
        thousands += "tausend";
        n %= 1000;
        // A remainder of 1 to 99 is glued on and cleared so that it is not added again below: 2024
        // is one part, 2500 is "zweitausend" and "fuenfhundert".
        if (n >= 1 && n <= 99) {
            thousands += two_digit_to_words(static_cast<uint32_t>(n));
            n = 0;
        }
        parts.push_back(std::move(thousands));
    }
    if (n > 0) parts.push_back(chunk_to_words(static_cast<uint32_t>(n)));
    return number_speller::joined(parts);
}

std::string number_to_words(int64_t n) { return number_speller::signed_words(n, "null", "minus ", unsigned_to_words); }

std::string spell_digits(std::string_view text) { return number_speller::spell_digits(text, SMALL); }

}  // namespace veve::tn::de
