/*
 * Takes a trailing scale word off the span, cuts the remaining number at its one point, and joins
 * sign, integer, fraction and scale again as words. The integer is read as a value and the
 * fraction as text, so zeros at the end of the fraction are still said.
 */
#include "tn/zh/decimal.h"

#include "ascii.h"
#include "text.h"
#include "tn/zh/mod.h"

#include <array>

namespace veve::tn::zh::decimal {

std::optional<std::string> parse(std::string_view span) {
    std::string_view number = text::trim_view(span);
    // A decimal is split at its point: a span without one is none.
    if (number.find('.') == std::string_view::npos) return std::nullopt;
    std::string_view scale;
    constexpr std::array<std::string_view, 2> SCALES = {"yi", "wan"};
    for (const std::string_view word : SCALES) {
        if (!number.ends_with(word)) continue;
        const std::string_view before = text::trim_view(number.substr(0, number.size() - word.size()));
        if (before.empty()) continue;
        number = before;
        scale = word;
        // Just one scale is taken off: in "1.5 wan yi" the "wan" stays in the fraction, which then
        // fails the digit test.
        break;
    }
    const std::vector<std::string_view> pieces = ascii::split(number, '.');
    if (pieces.size() != 2) return std::nullopt;
    std::string_view integer = pieces[0];
    const bool negative = integer.starts_with('-');
    if (negative) integer.remove_prefix(1);
    if (!integer.empty() && !ascii::is_digits(integer)) return std::nullopt;
    if (!ascii::is_digits(pieces[1])) return std::nullopt;
    // Stays 0 when nothing stands before the point, so ".5" is read as "0.5" is.
    int64_t value = 0;
    if (!integer.empty()) {
        const std::optional<int64_t> read = ascii::parse_int64(integer);
        if (!read) return std::nullopt;
        value = *read;
    }
    // The sign comes from the flag and not from the value, which would lose it in "-0.5".
    std::string out = text::concat({negative ? "fu " : "", number_to_words(value), " dian ", spell_digits(pieces[1])});
    if (!scale.empty()) {
        out += ' ';
        out += scale;
    }
    return out;
}

}  // namespace veve::tn::zh::decimal
