#include "tn/hi/money.h"

#include "ascii.h"
#include "text.h"
#include "tn/hi/mod.h"
#include "tn/money_reading.h"

#include <array>

namespace veve::tn::hi::money {
namespace {

using LeadingSign = money_reading::LeadingSign<Currency>;

// "Rs." before "Rs", so that the full stop after it is no part of the amount.
constexpr std::array<LeadingSign, 7> LEADING_SIGNS{{{"\u20B9", &RUPEE},
                                                    {"Rs.", &RUPEE},
                                                    {"Rs", &RUPEE},
                                                    {"$", &DOLLAR},
                                                    {"\u20AC", &EURO},
                                                    {"\u00A3", &POUND},
                                                    {"\u00A5", &YEN}}};

constexpr std::array<std::string_view, 3> SCALE_WORDS{"crore", "lakh", "hazaar"};

constexpr money_reading::ScaleWords SCALES{
    .scales = SCALE_WORDS,
    .separator = " dashmlav ",
    .before_name = " ",
    .words = number_to_words,
    .digits = spell_digits,
    .has_words = [](int64_t) { return true; },
    .full_stop_only = true,
};

// The minor units after the full stop: none is 0, one digit is tens, two or more characters
// begin with the two digits of the hundredths (the rest is ignored).
std::optional<int64_t> minor_units(std::string_view part) {
    const std::string_view text = text::trim_view(part);
    if (text.empty()) return 0;
    if (text.size() == 1) {
        if (!ascii::is_digit(text[0])) return std::nullopt;
        return (text[0] - '0') * 10;
    }
    if (!ascii::is_digit(text[0]) || !ascii::is_digit(text[1])) return std::nullopt;
    return (text[0] - '0') * 10 + (text[1] - '0');
}

}  // namespace

std::string format_currency(int64_t major, int64_t minor, const Currency& currency) {
    const std::string_view minor_name = minor == 1 ? currency.hundredth_singular : currency.hundredth_plural;
    if (major == 0) {
        if (minor == 0) return text::concat({"shunya ", currency.plural});
        return text::concat({number_to_words(minor), " ", minor_name});
    }
    const std::string_view name = major == 1 ? currency.singular : currency.plural;
    if (minor == 0) return text::concat({number_to_words(major), " ", name});
    return text::concat({number_to_words(major), " ", name, " aur ", number_to_words(minor), " ", minor_name});
}

std::optional<std::string> parse_amount(std::string_view amount, const Currency& currency) {
    if (amount.empty()) return std::nullopt;
    const size_t stop = amount.find('.');
    if (stop == std::string_view::npos) {
        const std::optional<int64_t> major = ascii::parse_int64(money_reading::digits_only(amount));
        if (!major) return std::nullopt;
        return format_currency(*major, 0, currency);
    }
    const std::string digits = money_reading::digits_only(amount.substr(0, stop));
    const std::optional<int64_t> major = digits.empty() ? 0 : ascii::parse_int64(digits);
    const std::optional<int64_t> minor = minor_units(amount.substr(stop + 1));
    if (!major || !minor) return std::nullopt;
    return format_currency(*major, *minor, currency);
}

std::optional<std::string> parse(std::string_view span) {
    const std::string_view text = text::trim_view(span);
    if (text.size() >= 3 && (text.ends_with("\u20B9") || text.ends_with("INR"))) {
        // The amount in front passes the same character test as one after a leading sign, so
        // no word is swallowed with it ("2 lakh ₹" is declined).
        const std::string_view front = text::trim_view(text.substr(0, text.size() - 3));
        if (money_reading::is_amount_text(front)) {
            if (auto answer = parse_amount(front, RUPEE)) return answer;
        }
    }
    return money_reading::parse<Currency>(text, EURO, LEADING_SIGNS, SCALES, parse_amount);
}

}  // namespace veve::tn::hi::money
