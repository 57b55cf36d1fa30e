#include "tn/de/money.h"

#include "ascii.h"
#include "text.h"
#include "tn/de/mod.h"
#include "tn/money_reading.h"

#include <array>

namespace veve::tn::de::money {
namespace {

constexpr Currency DOLLAR{"dollar", "dollar", Gender::masculine, "cent", "cent", Gender::masculine};
constexpr Currency EURO{"euro", "euro", Gender::masculine, "cent", "cent", Gender::masculine};
constexpr Currency POUND{"pfund", "pfund", Gender::neuter, "penny", "pence", Gender::masculine};
constexpr Currency YEN{"yen", "yen", Gender::masculine, "sen", "sen", Gender::masculine};

using LeadingSign = money_reading::LeadingSign<Currency>;

constexpr std::array<LeadingSign, 4> LEADING_SIGNS{{{"$", &DOLLAR}, {"€", &EURO}, {"£", &POUND}, {"¥", &YEN}}};

constexpr std::array<std::string_view, 9> SCALE_WORDS{"billiarden", "billiarde", "billionen", "billion", "milliarden",
                                                      "milliarde", "millionen", "million",   "tausend"};

std::optional<int64_t> spellable_value(std::string_view digits) {
    const std::optional<int64_t> value = ascii::parse_int64(digits);
    if (!value || !is_spellable(magnitude(*value))) return std::nullopt;
    return value;
}

// The hundredths behind the separator: one digit is tens, two characters read as a number (a
// sign and a digit included), further characters are ignored.
std::optional<int64_t> hundredths_of(std::string_view part) {
    const std::string_view text = text::trim_view(part);
    if (text.empty()) return 0;
    if (text.size() == 1) {
        if (!ascii::is_digit(text[0])) return std::nullopt;
        return (text[0] - '0') * 10;
    }
    return ascii::parse_signed_int64(text.substr(0, 2));
}

// One of the scales that are nouns is "eine" ("eine milliarde euro"); one thousand is "ein".
std::string_view one_before_scale(std::string_view scale) { return scale == "tausend" ? "ein" : "eine"; }

constexpr money_reading::ScaleWords SCALES{
    .scales = SCALE_WORDS,
    .separator = " komma ",
    .before_name = " ",
    .words = number_to_words,
    .digits = spell_digits,
    .has_words = [](int64_t value) { return is_spellable(magnitude(value)); },
    .one = one_before_scale,
};

}  // namespace

std::string format_currency(int64_t units, int64_t hundredths, const Currency& currency) {
    const std::string_view hundredth = hundredths == 1 ? currency.hundredth_singular : currency.hundredth_plural;
    const std::string cents =
        hundredths == 1 ? std::string(one_before(currency.hundredth_gender)) : number_to_words(hundredths);
    if (units == 0) {
        if (hundredths == 0) return text::concat({"null ", currency.plural});
        return text::concat({cents, " ", hundredth});
    }
    const std::string words = units == 1 ? std::string(one_before(currency.gender)) : number_to_words(units);
    const std::string_view name = units == 1 ? currency.singular : currency.plural;
    if (hundredths == 0) return text::concat({words, " ", name});
    return text::concat({words, " ", name, " und ", cents, " ", hundredth});
}

std::optional<std::string> parse_amount(std::string_view amount, const Currency& currency) {
    // Separators alone are no amount: "€." is a sign and the full stop after it.
    if (!ascii::contains_digit(amount)) return std::nullopt;
    const size_t split = money_reading::separator_of(amount);
    if (split == std::string_view::npos) {
        const std::string digits = money_reading::digits_only(amount);
        if (digits.empty()) return std::nullopt;
        const std::optional<int64_t> value = spellable_value(digits);
        if (!value) return std::nullopt;
        return format_currency(*value, 0, currency);
    }
    const std::string units_digits = money_reading::digits_only(amount.substr(0, split));
    const std::optional<int64_t> units = units_digits.empty() ? 0 : spellable_value(units_digits);
    const std::optional<int64_t> hundredths = hundredths_of(amount.substr(split + 1));
    if (!units || !hundredths) return std::nullopt;
    return format_currency(*units, *hundredths, currency);
}

std::optional<std::string> parse(std::string_view span) {
    return money_reading::parse<Currency>(text::trim_view(span), EURO, LEADING_SIGNS, SCALES, parse_amount);
}

}  // namespace veve::tn::de::money
