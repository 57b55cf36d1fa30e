#include "tn/fr/money.h"

#include "ascii.h"
#include "text.h"
#include "tn/fr/mod.h"
#include "tn/number_blanks.h"

#include <algorithm>
#include <array>

namespace veve::tn::fr::money {
namespace {

struct Sign {
    std::string_view mark;
    const Currency* currency;
};

constexpr std::array<Sign, 4> PREFIX_SIGNS{{{"$", &DOLLAR}, {"\u20AC", &EURO}, {"\u00A3", &POUND}, {"\u00A5", &YEN}}};

constexpr std::array<std::string_view, 7> SCALE_WORDS{"billiard", "billion",  "milliards", "milliard",
                                                      "millions", "million",  "mille"};

bool is_amount_character(char c) { return ascii::is_digit(c) || c == ' ' || c == ',' || c == '.'; }

// A blank between digits groups thousands, or the digits after it are another number ("3,14 5 €");
// a comma or full stop before a blank separates two numbers ("12, 15 €").
bool is_amount(std::string_view text) {
    return std::all_of(text.begin(), text.end(), is_amount_character) &&
           number_blanks::blanks_group_thousands(text, number_blanks::SPACES) &&
           !number_blanks::mark_before_blank(text, number_blanks::SPACES);
}

// The decimal separator of an amount: the later of "," and "." when both stand in it (the other
// groups digits), else the one there is; 0 for none.
char decimal_separator(std::string_view amount) {
    const size_t comma = amount.rfind(',');
    const size_t point = amount.rfind('.');
    if (comma == std::string_view::npos && point == std::string_view::npos) return 0;
    if (comma == std::string_view::npos) return '.';
    if (point == std::string_view::npos) return ',';
    return comma > point ? ',' : '.';
}

std::string digits_of(std::string_view text) {
    std::string kept;
    for (const char c : text)
        if (ascii::is_digit(c)) kept += c;
    return kept;
}

std::optional<int64_t> hundredths_of(std::string_view text) {
    if (text.empty()) return 0;
    if (text.size() == 1) return ascii::is_digit(text[0]) ? std::optional<int64_t>((text[0] - '0') * 10) : std::nullopt;
    if (!ascii::is_digit(text[0]) || !ascii::is_digit(text[1])) return std::nullopt;
    return (text[0] - '0') * 10 + (text[1] - '0');
}

// What joins a scale word to the currency's name: "de", "d'" before a vowel ("milliards
// d'euros"), and nothing after "mille" ("cinq mille euros").
std::string scale_tail(std::string_view scale, const Currency& currency) {
    if (scale == "mille") return text::concat({" ", scale, " ", currency.plural});
    const bool vowel = !currency.plural.empty() && std::string_view("aeiouy").find(currency.plural.front()) != std::string_view::npos;
    return text::concat({" ", scale, vowel ? " d'" : " de ", currency.plural});
}

// "{number} {scale} de {plural}" or "{integer} virgule {digits} {scale} de {plural}".
std::optional<std::string> scaled(std::string_view number, std::string_view scale, const Currency& currency) {
    const char separator = decimal_separator(number);
    if (separator == 0) {
        const std::optional<int64_t> value = ascii::parse_int64(digits_of(number));
        if (!value) return std::nullopt;
        return text::concat({number_to_words(*value), scale_tail(scale, currency)});
    }
    const size_t at = number.find(separator);
    const char grouping = separator == ',' ? '.' : ',';
    const std::string integer = ascii::without(number.substr(0, at), grouping);
    const std::optional<int64_t> value = ascii::parse_int64(integer);
    if (!value) return std::nullopt;
    return text::concat({number_to_words(*value), " virgule ", spell_digits(number.substr(at + 1)), scale_tail(scale, currency)});
}

std::optional<std::string> prefix_form(std::string_view text) {
    const auto sign = std::find_if(PREFIX_SIGNS.begin(), PREFIX_SIGNS.end(),
                                   [&](const Sign& candidate) { return text.starts_with(candidate.mark); });
    if (sign == PREFIX_SIGNS.end()) return std::nullopt;
    const std::string_view rest = text::trim_view(text.substr(sign->mark.size()));
    if (rest.empty()) return std::nullopt;
    for (const std::string_view word : SCALE_WORDS) {
        if (!rest.ends_with(word)) continue;
        const std::string_view number = text::trim_view(rest.substr(0, rest.size() - word.size()));
        if (number.empty() || !is_amount(number)) continue;
        return scaled(number, word, *sign->currency);
    }
    if (!is_amount(rest)) return std::nullopt;
    return parse_amount(rest, *sign->currency);
}

}  // namespace

std::string format_currency(int64_t units, int64_t hundredths, const Currency& currency) {
    const std::string_view hundredth_name = hundredths == 1 ? currency.hundredth_singular : currency.hundredth_plural;
    if (units == 0) {
        if (hundredths == 0) return text::concat({"zero ", currency.plural});
        return text::concat({number_to_words(hundredths), " ", hundredth_name});
    }
    const std::string words = units == 1 ? std::string(currency.feminine ? "une" : "un") : number_to_words(units);
    const std::string_view name = units == 1 ? currency.singular : currency.plural;
    if (hundredths == 0) return text::concat({words, " ", name});
    return text::concat({words, " ", name, " et ", number_to_words(hundredths), " ", hundredth_name});
}

std::optional<std::string> parse_amount(std::string_view amount, const Currency& currency) {
    // Separators alone are no amount: "€." is a sign and the full stop after it.
    if (!ascii::contains_digit(amount)) return std::nullopt;
    // Full stops that group thousands ("$1.000") are no decimal point.
    const char separator = number_blanks::full_stops_group_thousands(amount) ? 0 : decimal_separator(amount);
    if (separator == 0) {
        const std::string digits = digits_of(amount);
        if (digits.empty()) return std::nullopt;
        const std::optional<int64_t> value = ascii::parse_int64(digits);
        if (!value) return std::nullopt;
        return format_currency(*value, 0, currency);
    }
    const size_t at = amount.find(separator);
    const std::string digits = digits_of(amount.substr(0, at));
    const std::optional<int64_t> value = digits.empty() ? std::optional<int64_t>(0) : ascii::parse_int64(digits);
    const std::optional<int64_t> hundredths = hundredths_of(text::trim_view(amount.substr(at + 1)));
    if (!value || !hundredths) return std::nullopt;
    return format_currency(*value, *hundredths, currency);
}

std::optional<std::string> parse(std::string_view span) {
    const std::string_view text = text::trim_view(span);
    if (text.empty()) return std::nullopt;
    if (text.size() > 2) {
        for (const std::string_view mark : {std::string_view("\u20AC"), std::string_view("EUR")}) {
            if (!text.ends_with(mark)) continue;
            // The amount before the mark is digits and separators only: "5 millions €" and "-5 €"
            // are no amounts of euros.
            const std::string_view amount = text::trim_view(text.substr(0, text.size() - mark.size()));
            if (!is_amount(amount)) break;
            if (std::optional<std::string> spoken = parse_amount(amount, EURO)) return spoken;
            break;
        }
    }
    return prefix_form(text);
}

}  // namespace veve::tn::fr::money
