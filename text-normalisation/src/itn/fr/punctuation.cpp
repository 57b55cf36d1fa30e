/*
 * Maps a spoken name to its mark by comparing the whole lowercased, trimmed span with a table
 * built on first use. parse accepts every name in the table, while parse_in_sentence first turns
 * away the ambiguous ones and leaves the rest to parse.
 */
#include "itn/fr/punctuation.h"

#include "text.h"

#include <algorithm>
#include <array>

namespace veve::itn::fr::punctuation {
namespace {

// The views point at string literals, which live as long as the program, so the table owns no
// text. Names usually said with an apostrophe may have a second row without it.
Marks build_marks() {
    return {
        {"point d'interrogation", "?"},
        {"point dinterrogation", "?"},
        {"point d'exclamation", "!"},
        {"point dexclamation", "!"},
        {"guillemet ouvrant", "\u00ab"},
        {"guillemet fermant", "\u00bb"},
        {"parenth\u00e8se ouvrante", "("},
        {"parenth\u00e8se fermante", ")"},
        {"crochet ouvrant", "["},
        {"crochet fermant", "]"},
        {"accolade ouvrante", "{"},
        {"accolade fermante", "}"},
        {"deux points", ":"},
        {"point virgule", ";"},
        {"trait d'union", "-"},
        {"barre oblique", "/"},
        {"point", "."},
        {"virgule", ","},
        {"tiret", "-"},
        {"arobase", "@"},
        {"di\u00e8se", "#"},
        {"pourcent", "%"},
        {"plus", "+"},
        {"\u00e9gal", "="},
        {"ast\u00e9risque", "*"},
        {"slash", "/"},
    };
}

// The names that are everyday words too.
constexpr std::array<std::string_view, 4> EVERYDAY_WORDS{"point", "plus", "\u00e9gal", "deux points"};

}  // namespace

constinit const Lazy<Marks> PUNCTUATION{&build_marks};

std::optional<std::string> parse(std::string_view span) {
    const std::string t = text::trim(text::lowercase(span));
    // Equality, not a prefix test, keeps "point" from catching "point virgule", so the order of
    // the rows does not matter here.
    for (const auto& [spoken, written] : *PUNCTUATION)
        if (t == spoken) return std::string(written);
    return std::nullopt;
}

std::optional<std::string> parse_in_sentence(std::string_view span) {
    const std::string t = text::trim(text::lowercase(span));
    // Compared in the same normalised form that parse uses, so "Plus" is turned away just as
    // "plus" is.
    if (std::find(EVERYDAY_WORDS.begin(), EVERYDAY_WORDS.end(), t) != EVERYDAY_WORDS.end()) return std::nullopt;
    return parse(span);
}

}  // namespace veve::itn::fr::punctuation
