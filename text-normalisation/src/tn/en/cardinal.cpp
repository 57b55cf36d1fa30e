/*
 * Reads a signed whole number, with or without commas, as English words, and gives nothing for
 * text with other characters in it.
 */
#include "tn/en/cardinal.h"

#include "ascii.h"
#include "int128.h"
#include "text.h"
#include "tn/en/measure_units.h"
#include "tn/en/mod.h"

namespace veve::tn::en::cardinal {

std::optional<std::string> parse(std::string_view span) {
    std::string_view text = text::trim_view(span);
    if (text.empty()) return std::nullopt;
    const bool negative = text.front() == '-';
    if (negative) text.remove_prefix(1);
    bool digit = false;
    for (const char c : text) {
        if (!ascii::is_digit(c) && c != ',') return std::nullopt;
        digit = digit || ascii::is_digit(c);
    }
    // A lone "-" or "," passes the loop above and is turned away here.
    if (!digit) return std::nullopt;
    const bool commas = text.find(',') != std::string_view::npos;
    const std::string digits = measure::remove_commas(text);
    // The length test leaves a lone "0" to the number words; "1234" is counted too, "12345"
    // spelled, "12,345" counted.
    if (!negative && !commas && digits.size() >= 2 && (digits.front() == '0' || digits.size() >= 5))
        return spell_digits(digits);
    const std::optional<uint128> value = parse_uint128(digits);
    if (!value) return std::nullopt;
    const std::string words = number_to_words_and(*value);
    return negative ? "minus " + words : words;
}

}  // namespace veve::tn::en::cardinal
