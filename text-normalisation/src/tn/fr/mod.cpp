/*
 * Words a number from the top down: unsigned_to_words splits off one scale after another,
 * chunk_to_words words each count and below_hundred its last two digits. The plural flag travels
 * down with them, because only the caller knows whether "mille" follows.
 */
#include "tn/fr/mod.h"

#include "tn/fr/number_words.h"
#include "tn/number_speller.h"

#include <initializer_list>

namespace veve::tn::fr {
namespace {

// The pieces one after another. (The grammar builder compiles this file too, without the
// library's text helpers.)
std::string join(std::initializer_list<std::string_view> pieces) {
    std::string out;
    for (const std::string_view piece : pieces) out += piece;
    return out;
}

// 1 to 99; with `plural`, 80 says "quatre-vingts".
std::string below_hundred(uint32_t r, bool plural) {
    if (r < 20) return std::string(SMALL[r]);
    if (r < 70) {
        // The table of tens starts at twenty, hence the shift by two: 45 gives index 2 and unit 5.
        const std::string_view tens = TENS[r / 10 - 2];
        const uint32_t unit = r % 10;
        if (unit == 0) return std::string(tens);
        if (unit == 1) return join({tens, " et un"});
        return join({tens, "-", SMALL[unit]});
    }
    if (r == 71) return "soixante et onze";
    // Seventy counts on from sixty: 70 takes entry 10 and 77 entry 17, "soixante-dix-sept".
    if (r < 80) return join({"soixante-", SMALL[r - 60]});
    if (r == 80) return plural ? "quatre-vingts" : "quatre-vingt";
    // 81 to 99 count on from eighty, without "et": 97 takes entry 17.
    return join({"quatre-vingt-", SMALL[r - 80]});
}

}  // namespace

std::string chunk_to_words(uint32_t n, bool plural) {
    if (n > 999) return spell_digits(std::to_string(n));
    const uint32_t h = n / 100;
    const uint32_t r = n % 100;
    std::string out;
    if (h >= 2) {
        out = SMALL[h];
        if (plural && r == 0) return out += " cents";
        out += " cent";
    } else if (h == 1) {
        out = "cent";
    }
    if (r == 0) return out;
    if (!out.empty()) out += ' ';
    return out += below_hundred(r, plural);
}

std::string unsigned_to_words(uint64_t n) {
    std::string out;
    const auto append = [&out](std::string_view part) {
        if (!out.empty()) out += ' ';
        out += part;
    };
    // Each step keeps only the remainder, so the scales must run from largest to smallest.
    for (const Scale& scale : SCALES) {
        if (n < scale.value) continue;
        const uint64_t q = n / scale.value;
        n %= scale.value;
        // "cent" and "vingt" keep their plural before a noun ("cinq cents millions") and lose it
        // before "mille" ("deux cent mille", "quatre-vingt mille").
        const std::string count = chunk_to_words(static_cast<uint32_t>(q), scale.value != 1000);
        if (scale.value == 1000) {
            // One thousand is bare "mille", never "un mille", unlike "un" before the larger
            // scales.
            append(q == 1 ? std::string("mille") : join({count, " mille"}));
        } else if (q == 1) {
            append(join({"un ", scale.word}));
        } else {
            append(join({count, " ", scale.word, "s"}));
        }
    }
    if (n > 0) append(chunk_to_words(static_cast<uint32_t>(n), true));
    return out;
}

// Zero needs its own word, since unsigned_to_words returns an empty string for it.
std::string number_to_words(int64_t n) { return number_speller::signed_words(n, "zero", "moins ", unsigned_to_words); }

std::string spell_digits(std::string_view text) { return number_speller::spell_digits(text, SMALL); }

}  // namespace veve::tn::fr
