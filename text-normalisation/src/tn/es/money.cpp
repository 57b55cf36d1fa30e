#include "tn/es/money.h"

#include "ascii.h"
#include "text.h"
#include "tn/es/mod.h"
#include "tn/money_reading.h"

#include <array>

namespace veve::tn::es::money {
namespace {

constexpr Currency DOLLAR{"dolar", "dolares", "centavo", "centavos", false};
constexpr Currency EURO{"euro", "euros", "centimo", "centimos", false};
constexpr Currency POUND{"libra", "libras", "penique", "peniques", true};
constexpr Currency YEN{"yen", "yenes", "sen", "sen", false};

using LeadingSign = money_reading::LeadingSign<Currency>;

constexpr std::array<LeadingSign, 4> LEADING_SIGNS{{{"$", &DOLLAR}, {"€", &EURO}, {"£", &POUND}, {"¥", &YEN}}};

constexpr std::array<std::string_view, 6> SCALE_WORDS{"billones", "billon", "mil millones", "millones", "millon", "mil"};

// The hundredths behind the separator: "5" is fifty, "50" or "999" fifty or ninety-nine, "-5"
// minus five.
std::optional<int64_t> read_hundredths(std::string_view text) {
    const std::string_view part = text::trim_view(text);
    if (part.empty()) return 0;
    if (part.size() == 1) {
        if (!ascii::is_digit(part[0])) return std::nullopt;
        return (part[0] - '0') * 10;
    }
    const char first = part[0];
    const char second = part[1];
    if (!ascii::is_digit(second)) return std::nullopt;
    if (ascii::is_digit(first)) return (first - '0') * 10 + (second - '0');
    if (first == '+') return second - '0';
    if (first == '-') return -(second - '0');
    return std::nullopt;
}

std::string hundredths_words(int64_t c, const Currency& currency) {
    return apocope_uno(number_to_words(c)) + " " +
           std::string(c == 1 ? currency.hundredth_singular : currency.hundredth_plural);
}

// One million is "un millon"; one thousand and a thousand million are said by their scale alone.
std::string_view one_before_scale(std::string_view scale) { return scale.starts_with("mil") && !scale.starts_with("mill") ? "" : "un"; }

// A thousand is said right before the name ("quinientos mil euros").
constexpr std::string_view NEXT_TO_NAME[] = {"mil"};

constexpr money_reading::ScaleWords SCALES{
    .scales = SCALE_WORDS,
    .separator = " coma ",
    .before_name = " de ",
    .words = number_to_words,
    .digits = spell_digits,
    .has_words = [](int64_t value) { return is_spellable(magnitude(value)); },
    .one = one_before_scale,
    .next_to_name = NEXT_TO_NAME,
};

}  // namespace

std::optional<std::string> parse(std::string_view span) {
    return money_reading::parse<Currency>(text::trim_view(span), EURO, LEADING_SIGNS, SCALES, parse_amount);
}

std::optional<std::string> parse_amount(std::string_view amount, const Currency& currency) {
    // Separators alone are no amount: "€." is a sign and the full stop after it.
    if (!ascii::contains_digit(amount)) return std::nullopt;
    const size_t split = money_reading::separator_of(amount);
    if (split == std::string_view::npos) {
        const std::string digits = money_reading::digits_only(amount);
        if (digits.empty()) return std::nullopt;
        const std::optional<int64_t> value = ascii::parse_int64(digits);
        if (!value) return std::nullopt;
        return format_currency(*value, 0, currency);
    }
    const std::string units_digits = money_reading::digits_only(amount.substr(0, split));
    const std::optional<int64_t> units = units_digits.empty() ? 0 : ascii::parse_int64(units_digits);
    if (!units) return std::nullopt;
    const std::optional<int64_t> hundredths = read_hundredths(amount.substr(split + 1));
    if (!hundredths) return std::nullopt;
    return format_currency(*units, *hundredths, currency);
}

std::optional<std::string> format_currency(int64_t units, int64_t hundredths, const Currency& currency) {
    if (units < 0 || !is_spellable(magnitude(units))) return std::nullopt;
    if (units == 0) {
        if (hundredths != 0) return hundredths_words(hundredths, currency);
        return "cero " + std::string(currency.plural);
    }
    std::string out;
    if (units == 1 && currency.feminine) {
        out = "una";
    } else {
        out = number_to_words(units);
        if (!currency.feminine) out = apocope_uno(out);
    }
    out += ' ';
    out += units == 1 ? currency.singular : currency.plural;
    if (hundredths != 0) out += " con " + hundredths_words(hundredths, currency);
    return out;
}

std::string apocope_uno(std::string_view words) { return shorten_final_uno(words); }

}  // namespace veve::tn::es::money
