/*
 * Builds Spanish number words out of groups of three digits. unsigned_to_words divides by each
 * scale from a million up, largest first, below_million splits a count or the remainder at a
 * thousand, and chunk_to_words looks a single group up in the HUNDREDS, TENS and UNITS tables.
 * number_to_words adds the zero and the minus, and a value outside is_spellable is read digit by
 * digit.
 */
#include "tn/es/mod.h"

#include "tn/es/number_words.h"
#include "tn/number_speller.h"

#include <vector>

namespace veve::tn::es {

std::string chunk_to_words(uint32_t n) {
    const uint32_t r = n % 100;
    std::string out;
    if (n >= 100) {
        if (n < 200 && r == 0) return "cien";
        out = HUNDREDS[n / 100 - 1];
        if (r == 0) return out;
        out += ' ';
    } else if (r == 0) {
        return "";
    }
    // Below 30 each number has its own UNITS entry. TENS starts at thirty, hence the minus 3: 45
    // is TENS[1], " y " and UNITS[5], "cuarenta y cinco".
    if (r < 30) {
        out += UNITS[r];
    } else {
        out += TENS[r / 10 - 3];
        if (r % 10 != 0) {
            out += " y ";
            out += UNITS[r % 10];
        }
    }
    return out;
}

// The largest scale, 10^12, takes a count of up to 999, which puts the limit at 10^15.
bool is_spellable(uint64_t magnitude) { return magnitude < 1000 * SCALES[0].value; }

std::string shorten_final_uno(std::string_view words) {
    const auto ends_with = [&words](std::string_view end) {
        return words.size() >= end.size() && words.substr(words.size() - end.size()) == end;
    };
    // "iuno" catches "veintiuno", which has no space before its "uno".
    if (words == "uno" || ends_with(" uno") || ends_with("iuno")) return std::string(words.substr(0, words.size() - 1));
    return std::string(words);
}

namespace {

// 1 to 999 999: the thousands ("mil", or their count shortened and "mil"), then the rest.
std::string below_million(uint64_t n) {
    std::vector<std::string> parts;
    const auto thousands = static_cast<uint32_t>(n / 1000);
    if (thousands == 1) parts.emplace_back("mil");
    if (thousands > 1) parts.push_back(shorten_final_uno(chunk_to_words(thousands)) + " mil");
    // A zero remainder is skipped because chunk_to_words gives an empty string for it: 5000 is
    // just "cinco mil".
    if (n % 1000 != 0) parts.push_back(chunk_to_words(static_cast<uint32_t>(n % 1000)));
    return number_speller::joined(parts);
}

}  // namespace

std::string unsigned_to_words(uint64_t n) {
    if (!is_spellable(n)) return spell_digits(std::to_string(n));
    std::vector<std::string> parts;
    // The billones and the millones, each count below a million: "un" and the singular for one,
    // else the count, shortened, and the plural ("veintiun millones", "mil millones").
    for (const Scale& scale : SCALES) {
        // Thousands are left to below_million, which says a bare "mil" where this loop would say
        // "un".
        if (scale.value < 1'000'000ULL) break;
        const uint64_t count = n / scale.value;
        n %= scale.value;
        if (count == 1) parts.push_back("un " + std::string(scale.singular));
        if (count > 1) parts.push_back(shorten_final_uno(below_million(count)) + " " + std::string(scale.plural));
    }
    if (n > 0) parts.push_back(below_million(n));
    return number_speller::joined(parts);
}

std::string number_to_words(int64_t n) { return number_speller::signed_words(n, "cero", "menos ", unsigned_to_words); }

std::string spell_digits(std::string_view text) { return number_speller::spell_digits(text, UNITS); }

}  // namespace veve::tn::es
