#include "tn/cardinal_reading.h"

#include "ascii.h"
#include "text.h"

namespace veve::tn::cardinal_reading {
namespace {

// A separator groups digits, so the first one stands after a digit. One in front of every digit
// belongs to the text around the number (the full stop of "Str. 5"): such a span is no cardinal,
// and the search reads the number without it.
bool separator_after_digit(std::string_view text, const CardinalWords& words) {
    const size_t separator = text.find_first_of(words.separators);
    return separator == std::string_view::npos || text.find_first_of("0123456789") < separator;
}

}  // namespace

std::optional<std::string> parse(std::string_view span, const CardinalWords& words) {
    std::string_view text = text::trim_view(span);
    if (text.empty()) return std::nullopt;
    const bool negative = text.front() == '-';
    if (negative) text.remove_prefix(1);
    std::string number;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (ascii::is_digit(c)) {
            number += c;
        } else if (c == ' ' || words.separators.find(c) != std::string_view::npos) {
            continue;
        } else if (text.substr(i).starts_with("\u00A0")) {
            ++i;
        } else {
            return std::nullopt;
        }
    }
    if (number.empty() || !separator_after_digit(text, words)) return std::nullopt;
    if (words.grouping && !number_blanks::blanks_group_thousands(text, *words.grouping)) return std::nullopt;
    // Blanks join digits into one number only as thousands' groups, whatever marks the language
    // groups digits with besides ("256 4,231" is two numbers).
    if (!number_blanks::blanks_join_one_number(text, words.grouping ? *words.grouping : number_blanks::Blanks(number_blanks::SPACES),
                                               words.indian_groups, words.decimal_mark))
        return std::nullopt;
    // Blanks before a decimal part make a decimal, never a whole number that takes in the fraction's
    // digits ("1 000,5" is no 10005).
    if (words.decimal_mark != '\0' && text.find(words.decimal_mark) != std::string_view::npos &&
        !number_blanks::blanks_join_one_number(text, words.grouping ? *words.grouping : number_blanks::Blanks(number_blanks::SPACES)))
        return std::nullopt;
    // A comma or full stop before a blank separates two numbers ("30, 80"), and a comma that does
    // not stand between two digits belongs to the sentence ("9 ,").
    if (number_blanks::mark_before_blank(text, number_blanks::SPACES)) return std::nullopt;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != ',') continue;
        if (i == 0 || i + 1 == text.size() || !ascii::is_digit(text[i - 1]) || !ascii::is_digit(text[i + 1])) return std::nullopt;
    }
    if (words.full_stops_group && text.find('.') != std::string_view::npos &&
        !number_blanks::full_stops_group_thousands(text))
        return std::nullopt;
    const std::optional<int64_t> value = ascii::parse_int64(number);
    if (!value || (words.has_words && !words.has_words(*value))) return std::nullopt;
    const std::string spoken = words.words(*value);
    return negative ? text::concat({words.minus, spoken}) : spoken;
}

}  // namespace veve::tn::cardinal_reading
