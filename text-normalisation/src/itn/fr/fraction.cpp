/*
 * Writes a count and a denominator word as a fraction with a slash, with a whole number in front
 * where "et" separates the two. The lower-cased text is first searched for an "et" that is not
 * inside a number; if both sides of it can be read, the result is a mixed number. Otherwise the
 * whole text is tried as a simple fraction, whose last word is the denominator and whose other
 * words are the numerator. Fractions are not reduced: "deux quarts" is 2/4.
 */
#include "itn/fr/fraction.h"

#include "itn/fr/cardinal.h"
#include "text.h"

#include <array>
#include <utility>
#include <vector>

namespace veve::itn::fr::fraction {
namespace {

constexpr std::array<std::pair<std::string_view, int>, 28> DENOMINATORS{{
    {"demi", 2},
    {"tiers", 3},
    {"quart", 4},
    {"quatri\u00e8me", 4},
    {"cinqui\u00e8me", 5},
    {"sixi\u00e8me", 6},
    {"septi\u00e8me", 7},
    {"huiti\u00e8me", 8},
    {"neuvi\u00e8me", 9},
    {"dixi\u00e8me", 10},
    {"onzi\u00e8me", 11},
    {"douzi\u00e8me", 12},
    {"treizi\u00e8me", 13},
    {"quatorzi\u00e8me", 14},
    {"quinzi\u00e8me", 15},
    {"seizi\u00e8me", 16},
    {"dix-septi\u00e8me", 17},
    {"dix-huiti\u00e8me", 18},
    {"dix-neuvi\u00e8me", 19},
    {"vingti\u00e8me", 20},
    {"trenti\u00e8me", 30},
    {"quaranti\u00e8me", 40},
    {"cinquanti\u00e8me", 50},
    {"soixanti\u00e8me", 60},
    {"soixante-dixi\u00e8me", 70},
    {"quatre-vingti\u00e8me", 80},
    {"quatre-vingt-dixi\u00e8me", 90},
    {"centi\u00e8me", 100},
}};

// The rows of five and six bytes, matched as written: "tiers" always takes its "s".
constexpr std::array<std::pair<std::string_view, int>, 4> AS_WRITTEN{{
    {"demis", 2}, {"tiers", 3}, {"quart", 4}, {"quarts", 4}}};

// Tries the fixed spellings first, then drops one plural "s" and looks up the singular:
// "huitièmes" becomes "huitième", which is 8. "tiers" must be matched before that step, which
// would leave "tier".
std::optional<int> denominator(std::string_view word) {
    for (const auto& [written, value] : AS_WRITTEN)
        if (word == written) return value;
    if (word.ends_with('s')) word.remove_suffix(1);
    for (const auto& [name, value] : DENOMINATORS)
        if (word == name && name != "tiers") return value;
    return std::nullopt;
}

// A zero count gives nothing, as the cardinal reader has no value for it, so "zéro quart" is no
// fraction.
std::optional<int128> count_of(std::string_view words) {
    if (words == "un" || words == "une") return 1;
    return cardinal::words_to_number(words);
}

// The first " et " that is no part of a number: not between a tens word and un, une or onze.
size_t mixed_number_split(std::string_view t) {
    // In "vingt et un et demi" the first "et" joins vingt to un and is passed over; the second is
    // the split, which leads to "21 1/2".
    for (size_t at = t.find(" et "); at != std::string_view::npos; at = t.find(" et ", at + 1)) {
        const std::vector<std::string> before = text::split_white_space(t.substr(0, at));
        const std::vector<std::string> after = text::split_white_space(t.substr(at + 4));
        // The empty checks must come first, because back() and front() are undefined on an empty
        // vector.
        const bool joined = !before.empty() && !after.empty() && cardinal::et_joins(before.back(), after.front());
        if (!joined) return at;
    }
    return std::string_view::npos;
}

}  // namespace

std::optional<std::string> parse_simple_fraction(std::string_view text) {
    const std::string t = text::trim(text);
    // The one denominator that may stand without a numerator; the "demi" of "deux et demi" arrives
    // here alone.
    if (t == "demi") return "1/2";
    const std::vector<std::string> words = text::split_white_space(t);
    if (words.size() < 2) return std::nullopt;
    const std::optional<int> below = denominator(words.back());
    if (!below) return std::nullopt;
    const std::optional<int128> above = count_of(text::join_words(words, 0, words.size() - 1));
    if (!above) return std::nullopt;
    return text::concat({to_decimal(*above), "/", std::to_string(*below)});
}

std::optional<std::string> parse(std::string_view span) {
    const std::string t = text::trim(text::lowercase(span));
    if (const size_t at = mixed_number_split(t); at != std::string::npos) {
        const std::optional<int128> whole = count_of(text::trim(std::string_view(t).substr(0, at)));
        const std::optional<std::string> part = parse_simple_fraction(std::string_view(t).substr(at + 4));
        // When either side fails, control goes on to read the text whole as a simple fraction.
        if (whole && part) return text::concat({to_decimal(*whole), " ", *part});
    }
    return parse_simple_fraction(t);
}

}  // namespace veve::itn::fr::fraction
