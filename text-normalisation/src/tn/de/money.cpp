#include "tn/de/money.h"

#include "ascii.h"
#include "text.h"
#include "tn/de/mod.h"

#include <algorithm>
#include <array>

namespace veve::tn::de::money {
namespace {

constexpr Currency DOLLAR{"dollar", "dollar", "cent", "cent"};
constexpr Currency EURO{"euro", "euro", "cent", "cent"};
constexpr Currency POUND{"pfund", "pfund", "penny", "pence"};
constexpr Currency YEN{"yen", "yen", "sen", "sen"};

struct LeadingSign {
    std::string_view sign;
    const Currency* currency;
};

constexpr std::array<LeadingSign, 4> LEADING_SIGNS{{{"$", &DOLLAR}, {"€", &EURO}, {"£", &POUND}, {"¥", &YEN}}};

constexpr std::array<std::string_view, 9> SCALE_WORDS{"billiarden", "billiarde", "billionen", "billion", "milliarden",
                                                      "milliarde", "millionen", "million",   "tausend"};

bool is_amount_character(char c) { return ascii::is_digit(c) || c == ' ' || c == ',' || c == '.'; }

bool is_amount_text(std::string_view text) { return std::all_of(text.begin(), text.end(), is_amount_character); }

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

// The separator of an amount: the comma when there is one, else the full stop.
size_t separator_of(std::string_view amount) {
    const size_t comma = amount.find(',');
    return comma != std::string_view::npos ? comma : amount.find('.');
}

std::optional<std::string> scale_amount(std::string_view number, std::string_view scale, const Currency& currency) {
    const std::string tail = text::concat({" ", scale, " ", currency.plural});
    const size_t split = separator_of(number);
    if (split == std::string_view::npos) {
        const std::optional<int64_t> value = spellable_value(digits_only(number));
        if (!value) return std::nullopt;
        return number_to_words(*value) + tail;
    }
    const std::string_view integer = number.substr(0, split);
    if (!ascii::is_digits(integer)) return std::nullopt;
    const std::optional<int64_t> value = spellable_value(integer);
    if (!value) return std::nullopt;
    return text::concat({number_to_words(*value), " komma ", spell_digits(number.substr(split + 1)), tail});
}

std::optional<std::string> scaled(std::string_view rest, const Currency& currency) {
    for (const std::string_view scale : SCALE_WORDS) {
        if (!rest.ends_with(scale)) continue;
        const std::string_view front = text::trim_view(rest.substr(0, rest.size() - scale.size()));
        if (front.empty() || !is_amount_text(front)) continue;
        return scale_amount(front, scale, currency);
    }
    return std::nullopt;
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

}  // namespace

std::string format_currency(int64_t units, int64_t hundredths, const Currency& currency) {
    const std::string_view hundredth = hundredths == 1 ? currency.hundredth_singular : currency.hundredth_plural;
    if (units == 0) {
        if (hundredths == 0) return text::concat({"null ", currency.plural});
        return text::concat({number_to_words(hundredths), " ", hundredth});
    }
    const std::string words = units == 1 ? std::string("ein") : number_to_words(units);
    const std::string_view name = units == 1 ? currency.singular : currency.plural;
    if (hundredths == 0) return text::concat({words, " ", name});
    return text::concat({words, " ", name, " und ", number_to_words(hundredths), " ", hundredth});
}

std::optional<std::string> parse_amount(std::string_view amount, const Currency& currency) {
    if (amount.empty()) return std::nullopt;
    const size_t split = separator_of(amount);
    if (split == std::string_view::npos) {
        const std::string digits = digits_only(amount);
        if (digits.empty()) return std::nullopt;
        const std::optional<int64_t> value = spellable_value(digits);
        if (!value) return std::nullopt;
        return format_currency(*value, 0, currency);
    }
    const std::string units_digits = digits_only(amount.substr(0, split));
    const std::optional<int64_t> units = units_digits.empty() ? 0 : spellable_value(units_digits);
    const std::optional<int64_t> hundredths = hundredths_of(amount.substr(split + 1));
    if (!units || !hundredths) return std::nullopt;
    return format_currency(*units, *hundredths, currency);
}

std::optional<std::string> parse(std::string_view span) {
    const std::string_view text = text::trim_view(span);
    if (text.empty()) return std::nullopt;
    if (text.size() >= 3 && (text.ends_with("€") || text.ends_with("EUR"))) {
        const std::string_view amount = text::trim_view(text.substr(0, text.size() - 3));
        // The amount in front of its sign holds what an amount behind the sign may hold.
        if (is_amount_text(amount)) {
            if (auto answer = parse_amount(amount, EURO)) return answer;
        }
    }
    for (const LeadingSign& leading : LEADING_SIGNS) {
        if (!text.starts_with(leading.sign)) continue;
        const std::string_view rest = text::trim_view(text.substr(leading.sign.size()));
        if (rest.empty()) return std::nullopt;
        // A scale amount that does not read leaves letters behind, which the plain amount
        // declines.
        if (auto answer = scaled(rest, *leading.currency)) return answer;
        if (!is_amount_text(rest)) return std::nullopt;
        return parse_amount(rest, *leading.currency);
    }
    return std::nullopt;
}

}  // namespace veve::tn::de::money
