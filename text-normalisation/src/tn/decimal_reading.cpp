/*
 * Reads a written decimal with the words a language passes in: it takes off a scale word, removes
 * grouping stops, splits at the separator and joins the spoken parts.
 */
#include "tn/decimal_reading.h"

#include "ascii.h"
#include "text.h"
#include "tn/number_blanks.h"

namespace veve::tn::decimal_reading {

std::optional<std::string> parse(std::string_view span, const DecimalWords& words) {
    const std::string_view trimmed = text::trim_view(span);
    if (trimmed.empty()) return std::nullopt;
    std::string_view number = trimmed;
    std::string_view scale;
    // The first fitting word wins, so a scale word that ends in another one must come before it in
    // the list.
    for (const std::string_view word : words.scales) {
        if (!trimmed.ends_with(word)) continue;
        const std::string_view front = text::trim_view(trimmed.substr(0, trimmed.size() - word.size()));
        if (front.empty()) continue;
        number = front;
        scale = word;
        break;
    }
    std::string ungrouped;
    if (words.full_stops_group && number_blanks::full_stops_group_thousands(number.substr(0, number.find(',')))) {
        // A whole number grouped by thousands is no decimal; the cardinal reads it.
        if (number.find(',') == std::string_view::npos) return std::nullopt;
        // "1.500,25" becomes "1500,25". The string is declared outside this block because number
        // goes on pointing into it.
        ungrouped = ascii::without(number, '.');
        number = ungrouped;
    }
    const bool has_comma = number.find(',') != std::string_view::npos;
    const bool has_stop = number.find('.') != std::string_view::npos;
    if (!has_comma && !has_stop) return std::nullopt;
    // The stop wins over the comma, so "1,234.5" has "1,234" as its whole part and fails the digit
    // check below.
    const size_t split = number.find(has_stop ? '.' : ',');
    std::string_view integer = number.substr(0, split);
    const std::string_view fraction = number.substr(split + 1);
    // The sign is kept apart from the value, as "-0,5" would otherwise lose it with the zero.
    const bool negative = integer.starts_with('-');
    if (negative) integer.remove_prefix(1);
    if (!integer.empty() && !ascii::is_digits(integer)) return std::nullopt;
    if (!ascii::is_digits(fraction)) return std::nullopt;
    // A missing whole part counts as zero: ",5" reads like "0,5".
    const std::optional<int64_t> value = integer.empty() ? 0 : ascii::parse_int64(integer);
    if (!value || (words.has_words && !words.has_words(*value))) return std::nullopt;
    std::string out = text::concat({negative ? words.minus : "", words.words(*value), words.separator,
                                    words.digits(fraction)});
    if (!scale.empty()) {
        out += ' ';
        out += scale;
    }
    return out;
}

}  // namespace veve::tn::decimal_reading
