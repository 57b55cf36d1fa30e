#include "tn/ja/money.h"

#include "ascii.h"
#include "text.h"
#include "tn/ja/mod.h"
#include "tn/ja/written.h"

#include <array>
#include <utility>

namespace veve::tn::ja::money {
namespace {

constexpr std::string_view YEN_SUFFIX = "\u5186";  // 円

bool is_amount_character(char c) { return ascii::is_digit(c) || c == ' ' || c == ',' || c == '.'; }

bool is_amount(std::string_view text) {
    for (const char c : text) {
        if (!is_amount_character(c)) return false;
    }
    return true;
}

std::string digits_of(std::string_view text) {
    std::string digits;
    for (const char c : text) {
        if (ascii::is_digit(c)) digits += c;
    }
    return digits;
}

// Without the commas that group digits in threes before any full stop.
std::string ungrouped(std::string_view number) {
    return is_comma_grouped(before_full_stop(number)) ? ascii::without(number, ',') : std::string(number);
}

size_t decimal_separator(std::string_view number) {
    const size_t stop = number.find('.');
    return stop != std::string_view::npos ? stop : number.find(',');
}

std::optional<std::string> scaled_amount(std::string_view written, std::string_view scale, const Currency& currency) {
    const std::string number = ungrouped(written);
    const size_t separator = decimal_separator(number);
    if (separator == std::string::npos) {
        const std::optional<int64_t> value = ascii::parse_int64(digits_of(number));
        if (!value) return std::nullopt;
        const std::optional<std::string> words = spellable_words(*value);
        if (!words) return std::nullopt;
        return text::concat({*words, " ", scale, " ", currency.name});
    }
    const std::string_view integer = std::string_view(number).substr(0, separator);
    const std::optional<int64_t> value = ascii::parse_int64(integer);
    if (!value) return std::nullopt;
    const std::optional<std::string> words = spellable_words(*value);
    if (!words) return std::nullopt;
    const std::string fraction = spell_digits(std::string_view(number).substr(separator + 1));
    return text::concat({*words, " ten ", fraction, " ", scale, " ", currency.name});
}

}  // namespace

std::string format_currency(int64_t value, int64_t sub_unit_value, const Currency& currency) {
    if (currency.sub_unit.empty() || sub_unit_value == 0) {
        if (value == 0) return text::concat({"zero ", currency.name});
        return text::concat({number_to_words(value), " ", currency.name});
    }
    const std::string sub_unit = number_to_words(sub_unit_value);
    if (value == 0) return text::concat({sub_unit, " ", currency.sub_unit});
    return text::concat({number_to_words(value), " ", currency.name, " ", sub_unit, " ", currency.sub_unit});
}

std::optional<std::string> parse_amount(std::string_view written, const Currency& currency) {
    if (written.empty()) return std::nullopt;
    const std::string amount = ungrouped(written);
    const size_t separator = decimal_separator(amount);
    if (separator == std::string::npos) {
        const std::optional<int64_t> value = ascii::parse_int64(digits_of(amount));
        if (!value || !is_spellable(magnitude(*value))) return std::nullopt;
        return format_currency(*value, 0, currency);
    }
    const std::string integer_digits = digits_of(std::string_view(amount).substr(0, separator));
    const std::optional<int64_t> value = integer_digits.empty() ? 0 : ascii::parse_int64(integer_digits);
    if (!value || !is_spellable(magnitude(*value))) return std::nullopt;
    const std::string_view fraction = text::trim_view(std::string_view(amount).substr(separator + 1));
    int64_t sub_unit = 0;
    if (fraction.size() == 1) {
        if (!ascii::is_digit(fraction[0])) return std::nullopt;
        sub_unit = (fraction[0] - '0') * 10;
    } else if (fraction.size() >= 2) {
        if (!ascii::is_digit(fraction[0]) || !ascii::is_digit(fraction[1])) return std::nullopt;
        sub_unit = (fraction[0] - '0') * 10 + (fraction[1] - '0');
    }
    return format_currency(*value, sub_unit, currency);
}

std::optional<std::string> parse_prefix_currency(std::string_view span) {
    static constexpr std::array<std::pair<std::string_view, const Currency*>, 4> SIGNS = {{
        {"\u00A5", &YEN}, {"$", &DOLLAR}, {"\u20AC", &EURO}, {"\u00A3", &POUND},
    }};
    for (const auto& [sign, currency] : SIGNS) {
        if (!span.starts_with(sign)) continue;
        const std::string_view rest = text::trim_view(span.substr(sign.size()));
        if (rest.empty()) return std::nullopt;
        if (rest.size() >= 3) {
            for (const std::string_view scale : std::array<std::string_view, 2>{"oku", "man"}) {
                if (!rest.ends_with(scale)) continue;
                const std::string_view number = text::trim_view(rest.substr(0, rest.size() - scale.size()));
                if (!number.empty() && is_amount(number)) return scaled_amount(number, scale, *currency);
            }
        }
        if (!is_amount(rest)) return std::nullopt;
        return parse_amount(rest, *currency);
    }
    return std::nullopt;
}

std::optional<std::string> parse(std::string_view span) {
    const std::string_view text = text::trim_view(span);
    if (text.empty()) return std::nullopt;
    if (text.size() >= 3 && text.ends_with(YEN_SUFFIX)) {
        std::string_view amount = text::trim_view(text.substr(0, text.size() - YEN_SUFFIX.size()));
        // The amount may repeat the yen sign; any other character declines, so that no word
        // before the amount is lost in sentence mode.
        if (amount.starts_with("\u00A5")) amount = text::trim_view(amount.substr(2));
        if (is_amount(amount)) {
            if (std::optional<std::string> spoken = parse_amount(amount, YEN)) return spoken;
        }
    }
    return parse_prefix_currency(text);
}

}  // namespace veve::tn::ja::money
