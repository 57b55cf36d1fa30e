#include "tn/es/money.h"

#include "ascii.h"
#include "text.h"
#include "tn/es/mod.h"

#include <array>

namespace veve::tn::es::money {
namespace {

constexpr Currency DOLLAR{"dolar", "dolares", "centavo", "centavos", false};
constexpr Currency EURO{"euro", "euros", "centimo", "centimos", false};
constexpr Currency POUND{"libra", "libras", "penique", "peniques", true};
constexpr Currency YEN{"yen", "yenes", "sen", "sen", false};

struct LeadingSign {
    std::string_view sign;
    const Currency* currency;
};

constexpr std::array<LeadingSign, 4> LEADING_SIGNS{{{"$", &DOLLAR}, {"€", &EURO}, {"£", &POUND}, {"¥", &YEN}}};

constexpr std::array<std::string_view, 6> SCALE_WORDS{"billones", "billon", "mil millones", "millones", "millon", "mil"};

bool is_amount_character(char c) { return ascii::is_digit(c) || c == ' ' || c == ',' || c == '.'; }

bool is_amount_text(std::string_view text) {
    for (const char c : text) {
        if (!is_amount_character(c)) return false;
    }
    return true;
}

std::string digits_only(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (ascii::is_digit(c)) out += c;
    }
    return out;
}

std::optional<int64_t> spellable_value(std::string_view digits) {
    const std::optional<int64_t> value = ascii::parse_int64(digits);
    if (!value || !is_spellable(magnitude(*value))) return std::nullopt;
    return value;
}

std::optional<std::string> scale_amount(std::string_view number, std::string_view scale, const Currency& currency) {
    const std::string tail = text::concat({" ", scale, " de ", currency.plural});
    const size_t comma = number.find(',');
    const size_t split = comma != std::string_view::npos ? comma : number.find('.');
    if (split == std::string_view::npos) {
        const std::optional<int64_t> value = spellable_value(digits_only(number));
        if (!value) return std::nullopt;
        return number_to_words(*value) + tail;
    }
    const std::string_view integer = number.substr(0, split);
    if (!ascii::is_digits(integer)) return std::nullopt;
    const std::optional<int64_t> value = spellable_value(integer);
    if (!value) return std::nullopt;
    return number_to_words(*value) + " coma " + spell_digits(number.substr(split + 1)) + tail;
}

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

}  // namespace

std::optional<std::string> parse(std::string_view span) {
    const std::string_view trimmed = text::trim_view(span);
    if (trimmed.empty()) return std::nullopt;
    if (trimmed.size() >= 3 && (trimmed.ends_with("€") || trimmed.ends_with("EUR"))) {
        // The amount in front of the sign passes the same character test as one behind it, so
        // no word is swallowed with it ("pagó 12 €" is no amount).
        const std::string_view amount = text::trim_view(trimmed.substr(0, trimmed.size() - 3));
        if (is_amount_text(amount)) {
            if (auto answer = parse_amount(amount, EURO)) return answer;
        }
    }
    const LeadingSign* leading = nullptr;
    for (const LeadingSign& sign : LEADING_SIGNS) {
        if (trimmed.starts_with(sign.sign)) {
            leading = &sign;
            break;
        }
    }
    if (leading == nullptr) return std::nullopt;
    const std::string_view rest = text::trim_view(trimmed.substr(leading->sign.size()));
    if (rest.empty()) return std::nullopt;
    for (const std::string_view word : SCALE_WORDS) {
        if (!rest.ends_with(word)) continue;
        const std::string_view front = text::trim_view(rest.substr(0, rest.size() - word.size()));
        if (front.empty() || !is_amount_text(front)) continue;
        return scale_amount(front, word, *leading->currency);
    }
    if (!is_amount_text(rest)) return std::nullopt;
    return parse_amount(rest, *leading->currency);
}

std::optional<std::string> parse_amount(std::string_view amount, const Currency& currency) {
    if (amount.empty()) return std::nullopt;
    const size_t comma = amount.find(',');
    const size_t split = comma != std::string_view::npos ? comma : amount.find('.');
    if (split == std::string_view::npos) {
        const std::string digits = digits_only(amount);
        if (digits.empty()) return std::nullopt;
        const std::optional<int64_t> value = ascii::parse_int64(digits);
        if (!value) return std::nullopt;
        return format_currency(*value, 0, currency);
    }
    const std::string units_digits = digits_only(amount.substr(0, split));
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

std::string apocope_uno(std::string_view words) {
    if (words == "uno") return "un";
    if (words.ends_with(" uno") || words.ends_with("iuno")) {
        return std::string(words.substr(0, words.size() - 1));
    }
    return std::string(words);
}

}  // namespace veve::tn::es::money
