/*
 * Reads an ordinal by cutting off its ending, turning the stem back into cardinal words and
 * letting the cardinal reader give the value; the mark is then put behind the digits. parse
 * lowercases and trims the span, then tries the readings in a fixed order: a century, the
 * irregular words for first and second, then the regular endings in "ième" and "ièmes". Centuries
 * and regular ordinals share reconstruct_cardinal, and differ in that a century is written in
 * Roman numerals and bounded.
 */
#include "itn/fr/ordinal.h"

#include "ascii.h"
#include "itn/fr/cardinal.h"
#include "text.h"

#include <array>
#include <utility>
#include <vector>

namespace veve::itn::fr::ordinal {
namespace {

// Looked up by whole piece, never by prefix. Some stems change ("neuv" to "neuf", "quatr" to
// "quatre") and others map to themselves; a word without a row, such as "deux" or "trois", passes
// through cardinal_of unchanged, so it needs none.
constexpr std::array<std::pair<std::string_view, std::string_view>, 21> STEMS{{
    {"quatr", "quatre"},   {"cinqu", "cinq"},       {"neuv", "neuf"},         {"dix", "dix"},
    {"onz", "onze"},       {"douz", "douze"},       {"treiz", "treize"},      {"quatorz", "quatorze"},
    {"quinz", "quinze"},   {"seiz", "seize"},       {"vingt", "vingt"},       {"trent", "trente"},
    {"quarant", "quarante"}, {"cinquant", "cinquante"}, {"soixant", "soixante"}, {"sept", "sept"},
    {"huit", "huit"},      {"cent", "cent"},        {"mill", "mille"},        {"million", "million"},
    {"milliard", "milliard"},
}};

// Lengths taken from these endings are bytes, not letters: "è" is two bytes in UTF-8, so "ième" is
// 5.
constexpr std::string_view IEME = "i\u00e8me";
constexpr std::string_view IEMES = "i\u00e8mes";
constexpr std::string_view SIECLE = " si\u00e8cle";

// The largest century written as a numeral; a greater count is no century.
constexpr int128 LARGEST_ROMAN = 3999;

struct Suffix {
    std::string_view text;
    int number;
    std::string_view mark;
};

// No entry is the ending of another, so the order of the rows does not affect which one ends_with
// finds.
constexpr std::array<Suffix, 8> FIRST_AND_SECOND{{
    {"premiers", 1, "\u1d49\u02b3\u02e2"},
    {"premier", 1, "\u1d49\u02b3"},
    {"premi\u00e8res", 1, "\u02b3\u1d49\u02e2"},
    {"premi\u00e8re", 1, "\u02b3\u1d49"},
    {"seconds", 2, "\u1d48\u02e2"},
    {"second", 2, "\u1d48"},
    {"secondes", 2, "\u1d48\u1d49\u02e2"},
    {"seconde", 2, "\u1d48\u1d49"},
}};

std::string_view cardinal_of(std::string_view piece) {
    for (const auto& [stem, cardinal] : STEMS)
        if (piece == stem) return cardinal;
    return piece;
}

// Without trailing hyphens, then trimmed.
std::string stem_before(std::string_view text, size_t suffix) {
    // The subtraction is unsigned, so suffix must not exceed the length of the text; callers test
    // ends_with before they come here.
    std::string_view stem = text.substr(0, text.size() - suffix);
    while (stem.ends_with('-')) stem.remove_suffix(1);
    return text::trim(stem);
}

std::optional<int128> number_of(std::string_view part) {
    if (part == "premier" || part == "premi\u00e8re") return 1;
    if (part == "second" || part == "seconde") return 2;
    return cardinal::words_to_number(part);
}

std::string roman(int128 value) {
    // Falls in value and includes the subtractive pairs, so taking the largest amount that still
    // fits gives the usual form: 19 takes 10, then 9, and comes out as "XIX". Without the row for
    // 9 it would be "XVIIII".
    static constexpr std::array<std::pair<int, std::string_view>, 13> SYMBOLS{{
        {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
        {40, "XL"}, {10, "X"}, {9, "IX"}, {5, "V"}, {4, "IV"}, {1, "I"},
    }};
    std::string out;
    for (const auto& [amount, symbol] : SYMBOLS) {
        while (value >= amount) {
            out += symbol;
            value -= amount;
        }
    }
    return out;
}

std::optional<std::string> century(std::string_view t) {
    // Relies on the caller having seen that t ends with SIECLE. For "dix-neuvième siècle" this
    // leaves "dix-neuvième", whose stem "dix-neuv" becomes "dix neuf", then 19.
    const std::string_view before = t.substr(0, t.size() - SIECLE.size());
    if (!before.ends_with(IEME)) return std::nullopt;
    const std::string stem = stem_before(before, IEME.size());
    if (stem.empty()) return std::nullopt;
    const std::optional<std::string> cardinal = reconstruct_cardinal(stem);
    if (!cardinal) return std::nullopt;
    const std::optional<int128> value = cardinal::words_to_number(*cardinal);
    // Roman numerals have no zero, for which roman would return an empty string, so the value must
    // be at least 1.
    if (!value || *value < 1 || *value > LARGEST_ROMAN) return std::nullopt;
    return text::concat({roman(*value), "\u1d49 si\u00e8cle"});
}

}  // namespace

std::optional<std::string> reconstruct_cardinal(std::string_view stem) {
    std::vector<std::string> pieces;
    // A hyphen takes precedence over spaces: "cent vingt-deux" is cut into "cent vingt" and
    // "deux", and a piece that still holds a space matches no stem and is kept as it is. Spaces
    // divide the stem only when it has no hyphen.
    if (stem.find('-') != std::string_view::npos) {
        for (const std::string_view piece : ascii::split(stem, '-'))
            if (!piece.empty()) pieces.emplace_back(piece);
    } else if (stem.find(' ') != std::string_view::npos) {
        pieces = text::split_white_space(stem);
    }
    if (!pieces.empty()) {
        std::string out;
        for (const std::string& piece : pieces) {
            if (!out.empty()) out += ' ';
            out += cardinal_of(piece);
        }
        return out;
    }
    if (stem.empty()) return std::nullopt;
    return std::string(cardinal_of(stem));
}

std::optional<std::string> parse(std::string_view span) {
    const std::string t = text::trim(text::lowercase(span));
    // The century reading is final: when it declines, the text is not tried as a plain ordinal.
    if (t.ends_with(SIECLE)) return century(t);
    if (t.size() <= 4) return std::nullopt;
    for (const Suffix& suffix : FIRST_AND_SECOND) {
        if (t == suffix.text) return text::concat({suffix.number == 1 ? "1" : "2", suffix.mark});
    }
    // Exact matches have already returned, so a word found here has something in front of it, and
    // only hyphens or white space are accepted there.
    for (const Suffix& suffix : FIRST_AND_SECOND) {
        if (!t.ends_with(suffix.text)) continue;
        // Only a bare "-premier" or "-second": after number words the word is no ordinal of
        // theirs ("vingt premier").
        if (!stem_before(t, suffix.text.size()).empty()) return std::nullopt;
        return text::concat({suffix.number == 1 ? "1" : "2", suffix.mark});
    }
    const bool plural = t.ends_with(IEMES);
    if (!plural && !t.ends_with(IEME)) return std::nullopt;
    // A bare "ième" leaves an empty stem, for which reconstruct_cardinal gives nothing. "vingt et
    // unièmes" leaves "vingt et un" and ends as 21 with the plural mark.
    const std::string stem = stem_before(t, plural ? IEMES.size() : IEME.size());
    const std::optional<std::string> cardinal = reconstruct_cardinal(stem);
    if (!cardinal) return std::nullopt;
    const std::optional<int128> value = number_of(*cardinal);
    if (!value) return std::nullopt;
    return text::concat({to_decimal(*value), plural ? "\u1d49\u02e2" : "\u1d49"});
}

}  // namespace veve::itn::fr::ordinal
