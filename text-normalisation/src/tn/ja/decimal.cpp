/*
 * Reads a decimal as its integer part, "ten" and the fraction digit by digit. parse takes off a
 * scale word, removes grouping commas, and only then looks for the decimal separator, since a
 * comma can be either.
 */
#include "tn/ja/decimal.h"

#include "ascii.h"
#include "text.h"
#include "tn/ja/mod.h"
#include "tn/ja/written.h"

#include <algorithm>
#include <array>

namespace veve::tn::ja::decimal {
namespace {

// The number and its scale word: "2.5 man" is "2.5" and "man".
std::pair<std::string_view, std::string_view> split_scale(std::string_view text) {
    if (text.size() >= 3) {
        for (const std::string_view scale : std::array<std::string_view, 2>{"oku", "man"}) {
            if (!text.ends_with(scale)) continue;
            const std::string_view number = text::trim_view(text.substr(0, text.size() - scale.size()));
            // A scale word with no number before it is not split off.
            if (!number.empty()) return {number, scale};
        }
    }
    return {text, {}};
}

}  // namespace

std::optional<std::string> parse(std::string_view span) {
    const std::string_view text = text::trim_view(span);
    // A decimal needs its separator (looked for byte by byte: find_first_of calls memchr on the
    // set for every byte, and most spans the search asks are declined here).
    if (std::none_of(text.begin(), text.end(), [](char c) { return c == '.' || c == ','; })) return std::nullopt;
    const auto [written, scale] = split_scale(text);
    std::string number(written);
    std::string_view integer_part = before_full_stop(number);
    if (integer_part.starts_with('-')) integer_part.remove_prefix(1);
    // "1,234.5" becomes "1234.5", and "1,000" becomes "1000", which then has no separator and
    // declines. "3,14" is not grouped and keeps its comma as the decimal point. integer_part views
    // the old text and must not be used after this.
    if (is_comma_grouped(integer_part)) number = ascii::without(number, ',');
    size_t separator = number.find('.');
    if (separator == std::string::npos) separator = number.find(',');
    if (separator == std::string::npos) return std::nullopt;
    std::string_view integer = std::string_view(number).substr(0, separator);
    const std::string_view fraction = std::string_view(number).substr(separator + 1);
    // The sign is kept apart from the value: "-0.5" has the integer 0, which could not carry it.
    const bool negative = integer.starts_with('-');
    if (negative) integer.remove_prefix(1);
    // The integer may be empty, so ".5" is read with 0, but the fraction needs digits. "1.2.3"
    // leaves "2.3" and declines.
    if (!ascii::is_digits(fraction) || (!integer.empty() && !ascii::is_digits(integer))) return std::nullopt;
    const std::optional<int64_t> value = integer.empty() ? std::optional<int64_t>(0) : ascii::parse_int64(integer);
    if (!value) return std::nullopt;
    const std::optional<std::string> words = spellable_words(*value);
    if (!words) return std::nullopt;
    std::string out = negative ? text::concat({"mainasu ", *words}) : *words;
    out += " ten ";
    out += spell_digits(fraction);
    if (!scale.empty()) {
        out += ' ';
        out += scale;
    }
    return out;
}

}  // namespace veve::tn::ja::decimal
