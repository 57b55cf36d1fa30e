/*
 * Turns a Spanish spoken fraction into digits by reading the last word as the denominator and the
 * words before it as the numerator. parse lowercases and trims the span, lets a few everyday
 * phrases through unchanged, takes off a leading "menos ", then tries a mixed number split at " y
 * " and last a plain fraction. Denominators come from a table first and from the stem before an
 * "avo" ending second. Text that fits none of these gives nullopt.
 */
#include "itn/es/fraction.h"

#include "int128.h"
#include "itn/es/cardinal.h"
#include "text.h"

#include <array>
#include <vector>

namespace veve::itn::es::fraction {
namespace {

struct Denominator {
    std::string_view word;
    int value;
};

constexpr std::array<Denominator, 52> DENOMINATORS{{
    {"medio", 2},          {"media", 2},           {"medios", 2},          {"medias", 2},
    {"tercio", 3},         {"tercios", 3},         {"cuarto", 4},          {"cuarta", 4},
    {"cuartos", 4},        {"cuartas", 4},         {"quinto", 5},          {"quinta", 5},
    {"quintos", 5},        {"quintas", 5},         {"sexto", 6},           {"sextos", 6},
    {"séptimo", 7},        {"séptimos", 7},        {"octavo", 8},          {"octavos", 8},
    {"noveno", 9},         {"novenos", 9},         {"décimo", 10},         {"décimos", 10},
    {"onceavo", 11},       {"onceavos", 11},       {"doceavo", 12},        {"doceavos", 12},
    {"treceavo", 13},      {"treceavos", 13},      {"catorceavo", 14},     {"catorceavos", 14},
    {"quinceavo", 15},     {"quinceavos", 15},     {"dieciseisavo", 16},   {"dieciseisavos", 16},
    {"diecisieteavo", 17}, {"diecisieteavos", 17}, {"dieciochoavo", 18},   {"dieciochoavos", 18},
    {"diecinueveavo", 19}, {"diecinueveavos", 19}, {"veinteavo", 20},      {"veinteavos", 20},
    {"vigésimo", 20},      {"vigésimos", 20},      {"treintavo", 30},      {"treintavos", 30},
    {"cuarentavo", 40},    {"cuarentavos", 40},    {"cincuentavo", 50},    {"cincuentavos", 50},
}};

// Compared before "menos " is taken off, so a signed phrase is still converted: "menos un cuarto"
// becomes "-1/4".
constexpr std::array<std::string_view, 7> KEPT_AS_WORDS{"medio",     "media",     "un medio",  "una media",
                                                        "un tercio", "un cuarto", "una cuarta"};

std::optional<int> table_denominator(std::string_view word) {
    if (word.empty()) return std::nullopt;
    for (const Denominator& row : DENOMINATORS) {
        if (row.word == word) return row.value;
    }
    return std::nullopt;
}

// Reads what is left of a word once its ending is cut: "cientodosavo" leaves "cientodos", whose
// "dos" gives 100 + 2 = 102.
std::optional<int> stem_denominator(std::string_view stem) {
    if (stem == "treintaun" || stem == "treintaiun") return 31;
    if (stem == "cuarentiun") return 41;
    if (stem == "cientoun") return 101;
    if (stem.starts_with("ciento")) {
        if (const std::optional<int> unit = parse_denom_unit(stem.substr(6))) return 100 + *unit;
        return std::nullopt;
    }
    // Must follow the "ciento" branch, because "ciento" starts with "cien" too and would leave
    // "to" in front of the unit. The size check makes sure at least one byte is left to read.
    if (stem.size() >= 5 && stem.starts_with("cien")) {
        if (const std::optional<int> unit = parse_denom_unit(stem.substr(4))) return 100 + *unit;
    }
    return std::nullopt;
}

std::optional<int> denominator(std::string_view word) {
    // The table goes first because "octavo" also ends in "avo" and would otherwise be cut to the
    // stem "oct".
    if (const std::optional<int> value = table_denominator(word)) return value;
    if (word.size() <= 3) return std::nullopt;
    for (const std::string_view ending : {"avos", "avas", "avo", "ava"}) {
        if (word.ends_with(ending)) return stem_denominator(word.substr(0, word.size() - ending.size()));
    }
    return std::nullopt;
}

bool is_half(std::string_view text) { return text == "medio" || text == "media"; }

}  // namespace

std::optional<int> parse_denom_unit(std::string_view word) {
    // Zero is refused so that the hundreds in stem_denominator cannot end up as 100 + 0.
    if (word == "cero") return std::nullopt;
    return cardinal::word_to_digit(word);
}

std::optional<std::string> parse_simple_fraction(std::string_view text) {
    const std::vector<std::string> words = text::split_white_space(text);
    if (words.size() < 2) return std::nullopt;
    const std::optional<int> denom = denominator(words.back());
    if (!denom) return std::nullopt;
    // For "tres cuartos" the last word has given 4 and the joined rest "tres" gives 3, hence
    // "3/4". Nothing is reduced: two quarters stay "2/4".
    const std::string numerator_text = text::join_words(words, 0, words.size() - 1);
    std::optional<int128> numerator;
    if (numerator_text == "un" || numerator_text == "una" || numerator_text == "uno") {
        numerator = 1;
    } else {
        numerator = cardinal::words_to_number(numerator_text);
    }
    if (!numerator) return std::nullopt;
    return to_decimal(*numerator) + "/" + std::to_string(*denom);
}

std::optional<std::string> parse(std::string_view span) {
    std::string s = text::trim(text::lowercase(span));
    for (const std::string_view phrase : KEPT_AS_WORDS) {
        if (s == phrase) return s;
    }
    std::string sign;
    if (s.size() >= 6 && s.starts_with("menos ")) {
        sign = "-";
        s.erase(0, 6);
    }
    // "dos y un cuarto" splits into "dos" and "un cuarto" and gives "2 1/4". If either side does
    // not read, the whole text is still tried as one plain fraction below.
    if (const size_t at = s.find(" y "); at != std::string::npos) {
        const std::string_view whole_text = std::string_view(s).substr(0, at);
        const std::string fraction_text = text::trim(std::string_view(s).substr(at + 3));
        // A whole number and a half said alone ("dos y medio") is a mixed number too.
        const std::optional<std::string> fraction =
            is_half(fraction_text) ? std::optional<std::string>("1/2") : parse_simple_fraction(fraction_text);
        const std::optional<int128> whole = cardinal::words_to_number(whole_text);
        if (fraction && whole) return sign + to_decimal(*whole) + " " + *fraction;
    }
    if (const std::optional<std::string> fraction = parse_simple_fraction(s)) return sign + *fraction;
    return std::nullopt;
}

}  // namespace veve::itn::es::fraction
