/*
 * Builds romaji number words out of groups of four digits. number_to_words deals with zero and the
 * sign and passes the magnitude to unsigned_to_words, which cuts it into groups for chunk_to_words
 * and puts the scale words between them. spellable_words is the guarded way in: it gives nothing
 * where unsigned_to_words would fall back on single digits.
 */
#include "tn/ja/mod.h"

#include "ascii.h"

#include <array>

namespace veve::tn::ja {
namespace {

constexpr std::array<std::string_view, 10> DIGITS = {"zero", "ichi", "ni",   "san",  "yon",
                                                     "go",   "roku", "nana", "hachi", "kyuu"};

// Skipping empty words lets a group of 0 vanish without a stray space: 10000 is "ichi man".
void add(std::string& out, std::string_view word) {
    if (word.empty()) return;
    if (!out.empty()) out += ' ';
    out += word;
}

// A digit word, a space and a place word ("ni sen").
void add_place(std::string& out, unsigned digit, std::string_view place) {
    add(out, DIGITS[digit]);
    add(out, place);
}

}  // namespace

// The remainder keeps the index inside the table, so 12 gives "ni".
std::string_view digit_word(unsigned digit) { return DIGITS[digit % 10]; }

std::string chunk_to_words(uint32_t value) {
    std::string out;
    // A larger value would give a thousands digit above 9 and index past DIGITS.
    if (value > 9999) return spell_digits(std::to_string(value));
    const unsigned thousands = value / 1000;
    const unsigned hundreds = value / 100 % 10;
    const unsigned tens = value % 100;
    const unsigned units = value % 10;
    // Places whose sound changes have a word of their own, and 1 takes no "ichi" before "sen",
    // "hyaku" or "juu": 3865 is "sanzen happyaku roku juu go".
    if (thousands == 1) add(out, "sen");
    else if (thousands == 3) add(out, "sanzen");
    else if (thousands == 8) add(out, "hassen");
    else if (thousands != 0) add_place(out, thousands, "sen");
    if (hundreds == 1) add(out, "hyaku");
    else if (hundreds == 3) add(out, "sanbyaku");
    else if (hundreds == 6) add(out, "roppyaku");
    else if (hundreds == 8) add(out, "happyaku");
    else if (hundreds != 0) add_place(out, hundreds, "hyaku");
    if (tens >= 10 && tens <= 19) add(out, "juu");
    else if (tens >= 20) add_place(out, tens / 10, "juu");
    if (units != 0) add(out, DIGITS[units]);
    return out;
}

// Traced for 1050000020000: one "man oku", then 500 before "oku", then 2 before "man", and an
// empty last group, so "ichi man go hyaku oku ni man". The limit of 10^16 keeps each group within
// 9999.
std::string unsigned_to_words(uint64_t value) {
    if (!is_spellable(value)) return spell_digits(std::to_string(value));
    std::string out;
    constexpr uint64_t MAN = 10'000;
    constexpr uint64_t OKU = 100'000'000;
    constexpr uint64_t MAN_OKU = 1'000'000'000'000;
    if (value >= OKU) {
        std::string above;
        if (value >= MAN_OKU) {
            add(above, chunk_to_words(static_cast<uint32_t>(value / MAN_OKU)));
            add(above, "man");
        }
        add(above, chunk_to_words(static_cast<uint32_t>(value / OKU % MAN)));
        add(out, above);
        add(out, "oku");
        value %= OKU;
    }
    if (value >= MAN) {
        add(out, chunk_to_words(static_cast<uint32_t>(value / MAN)));
        add(out, "man");
        value %= MAN;
    }
    add(out, chunk_to_words(static_cast<uint32_t>(value)));
    return out;
}

std::string number_to_words(int64_t value) {
    // Zero needs its own word here, since unsigned_to_words gives an empty string for it.
    if (value == 0) return "zero";
    std::string out;
    if (value < 0) out = "mainasu ";
    out += unsigned_to_words(magnitude(value));
    return out;
}

std::string spell_digits(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (ascii::is_digit(c)) add(out, DIGITS[static_cast<unsigned>(c - '0')]);
    }
    return out;
}

std::optional<std::string> spellable_words(int64_t value) {
    if (!is_spellable(magnitude(value))) return std::nullopt;
    return number_to_words(value);
}

}  // namespace veve::tn::ja
