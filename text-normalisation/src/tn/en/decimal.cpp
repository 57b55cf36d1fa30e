/*
 * Splits a written number from its quantity word or letter, spells the number and puts the
 * quantity back as it was written. parse trims the span, split_suffix divides it, and
 * read_point_number takes over when a point is present. The steps pass views into the caller's
 * span or the suffix table, and only the result owns its text.
 */
#include "tn/en/decimal.h"

#include "ascii.h"
#include "text.h"
#include "tn/en/decimal_tables.h"
#include "tn/en/mod.h"

#include <array>

namespace veve::tn::en::decimal {
namespace {

struct Split {
    std::string_view number;
    std::string_view suffix;  // empty: none
};

std::string_view without_trailing_white_space(std::string_view text) {
    // Trimming the end only: the text starts with no white space, being a trimmed span's prefix.
    return text::trim_view(text);
}

// "1.5 million" gives "1.5" and "million"; a word may also be glued on ("2billion"). A quantity
// with no number before it is not split off.
Split split_suffix(std::string_view text) {
    for (const std::string_view word : WORD_SUFFIXES) {
        if (!text.ends_with(word)) continue;
        const std::string_view number = without_trailing_white_space(text.substr(0, text.size() - word.size()));
        if (!number.empty()) return {number, word};
    }
    // The letter needs a blank before it, so "1.5K" stays whole and is then declined for the K in
    // its fraction.
    if (text.size() > 1 && LETTER_SUFFIXES.find(text.back()) != std::string_view::npos &&
        text[text.size() - 2] == ' ') {
        const std::string_view number = without_trailing_white_space(text.substr(0, text.size() - 1));
        if (!number.empty()) return {number, text.substr(text.size() - 1)};
    }
    return {text, {}};
}

std::optional<std::string> read_point_number(std::string_view number, size_t point) {
    std::string_view written = number.substr(0, point);
    const std::string_view fraction = number.substr(point + 1);
    // "-.5" has its point at 1 and is negative; its whole part is then empty, giving "minus point
    // five".
    const bool negative = point != 0 && number.front() == '-';
    if (negative) written.remove_prefix(1);
    // The whole part as the cardinal writes it: commas may stand among its digits ("1,234.5").
    if (written.starts_with(',') || written.ends_with(',')) return std::nullopt;
    const std::string integer = ascii::without(written, ',');
    for (const char c : integer)
        if (!ascii::is_digit(c)) return std::nullopt;
    // The point is the first one in the number, so "1.2.3" fails here on the fraction "2.3".
    if (!ascii::is_digits(fraction)) return std::nullopt;
    const std::string sign = negative ? "minus " : "";
    const std::string digits = spell_digits(fraction);
    if (integer.empty()) return sign + "point " + digits;
    const std::optional<int64_t> value = ascii::parse_int64(integer);
    if (!value) return std::nullopt;
    return sign + number_to_words(*value) + " point " + digits;
}

}  // namespace

std::optional<std::string> parse(std::string_view span) {
    const std::string_view text = text::trim_view(span);
    if (text.empty()) return std::nullopt;
    const auto [number, suffix] = split_suffix(text);
    std::optional<std::string> words;
    if (const size_t point = number.find('.'); point != std::string_view::npos) {
        words = read_point_number(number, point);
    } else if (!suffix.empty()) {
        // A suffix comes only with a non-empty number, so front() has a character to read.
        const bool negative = number.front() == '-';
        const std::optional<int64_t> value = ascii::parse_int64(negative ? number.substr(1) : number);
        if (value) words = (negative ? "minus " : "") + number_to_words(*value);
    }
    // Also reached by a whole number without a quantity, for which neither branch ran.
    if (!words) return std::nullopt;
    if (!suffix.empty()) {
        *words += ' ';
        *words += suffix;
    }
    return words;
}

}  // namespace veve::tn::en::decimal
