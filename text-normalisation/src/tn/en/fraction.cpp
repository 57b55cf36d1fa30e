/*
 * Reads a fraction, alone or after a whole number, into words. parse closes up the spaces around
 * the slash, so a space still left can be taken as the end of a whole number, and hands the
 * fraction to parse_simple, which picks the denominator's wording. Nothing is read in part: when
 * either number does not parse, the whole span yields no reading.
 */
#include "tn/en/fraction.h"

#include "ascii.h"
#include "text.h"
#include "tn/en/mod.h"
#include "tn/en/ordinal.h"

namespace veve::tn::en::fraction {
namespace {

// Matches are taken left to right and do not overlap. The text searched for must not be empty, or
// the search would never advance.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    size_t start = 0;
    for (size_t at = text.find(from); at != std::string_view::npos; at = text.find(from, start)) {
        out += text.substr(start, at - start);
        out += to;
        start = at + from.size();
    }
    out += text.substr(start);
    return out;
}

bool is_ordinal_suffix(std::string_view two) {
    const std::string lower = ascii::lower(two);
    return lower == "st" || lower == "nd" || lower == "rd" || lower == "th";
}

// The denominators with words of their own, for a numerator of 1 and any other.
std::optional<std::string_view> denominator_word(int64_t denominator, bool single) {
    switch (denominator) {
    case 2:
        return single ? "half" : "halves";
    case 3:
        return single ? "third" : "thirds";
    case 4:
        return single ? "quarter" : "quarters";
    default:
        return std::nullopt;
    }
}

}  // namespace

std::optional<std::string> parse_simple(std::string_view text, bool in_mixed) {
    const size_t slash = text.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::optional<int64_t> numerator = ascii::parse_signed_int64(text::trim_view(text.substr(0, slash)));
    if (!numerator) return std::nullopt;
    std::string_view denominatorText = text::trim_view(text.substr(slash + 1));
    // At least one character must stand before the suffix, and all of them must be digits. "4th"
    // becomes "4", while a bare "th" is left as it is and then fails to parse as a number.
    if (denominatorText.size() > 2 && is_ordinal_suffix(denominatorText.substr(denominatorText.size() - 2)) &&
        ascii::is_digits(denominatorText.substr(0, denominatorText.size() - 2)))
        denominatorText.remove_suffix(2);
    const std::optional<int64_t> denominator = ascii::parse_signed_int64(denominatorText);
    if (!denominator) return std::nullopt;

    const std::string numeratorWords = number_to_words(*numerator);
    if (*denominator == 1) return numeratorWords + " over one";
    // This must come before the word table, which would give "one half" and so "two and one half"
    // for "2 1/2".
    if (in_mixed && *numerator == 1 && *denominator == 2) return "a half";
    if (const auto word = denominator_word(*denominator, *numerator == 1))
        return numeratorWords + " " + std::string(*word);
    std::string ordinal = ordinal::number_to_ordinal_words(*denominator);
    // Any numerator but 1 takes the plural, zero included: "2/5" is "two fifths".
    if (*numerator != 1) ordinal += 's';
    return numeratorWords + " " + ordinal;
}

std::optional<std::string> parse(std::string_view span) {
    const std::string_view trimmed = text::trim_view(span);
    if (trimmed.find('/') == std::string_view::npos) return std::nullopt;
    // "2 1 / 2" becomes "2 1/ 2" and then "2 1/2", leaving just the space after the whole number.
    const std::string text = replace_all(replace_all(trimmed, " /", "/"), "/ ", "/");
    const size_t space = text.find(' ');
    if (space == std::string::npos) return parse_simple(text, false);

    const std::string_view whole(text);
    const std::optional<int64_t> integer = ascii::parse_signed_int64(text::trim_view(whole.substr(0, space)));
    if (!integer) return std::nullopt;
    const std::optional<std::string> fraction = parse_simple(text::trim_view(whole.substr(space + 1)), true);
    if (!fraction) return std::nullopt;
    return number_to_words(*integer) + " and " + *fraction;
}

}  // namespace veve::tn::en::fraction
