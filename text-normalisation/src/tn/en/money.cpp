#include "tn/en/money.h"

#include "ascii.h"
#include "text.h"
#include "tn/en/mod.h"
#include "tn/en/money_tables.h"

#include <algorithm>
#include <array>

namespace veve::tn::en::money {
namespace {

bool is_amount_text(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return ascii::is_digit(c) || c == ',' || c == '.'; });
}

std::string_view without_trailing_white_space(std::string_view text) { return text::trim_view(text); }

// The amount with a scale word: always the plural ("one million dollars").
std::optional<std::string> read_scaled(std::string_view head, std::string_view scale, const Currency& currency) {
    std::string tailWords(1, ' ');
    tailWords += scale;
    tailWords += ' ';
    tailWords += currency.plural;
    if (const size_t point = head.find('.'); point != std::string_view::npos) {
        // Commas stay here, so "1,000.5 million" reads nothing.
        const std::optional<int64_t> whole = ascii::parse_int64(head.substr(0, point));
        if (!whole) return std::nullopt;
        const std::string fraction = spell_digits(head.substr(point + 1));
        // No digit after the point: the amount is read as the whole number, as "$5." is.
        if (fraction.empty()) return number_to_words(*whole) + tailWords;
        return number_to_words(*whole) + " point " + fraction + tailWords;
    }
    const std::optional<int64_t> value = ascii::parse_int64(ascii::without(head, ','));
    if (!value) return std::nullopt;
    return number_to_words(*value) + tailWords;
}

std::optional<std::string> read_with_point(std::string_view amount, size_t point, const Currency& currency) {
    const std::string whole = ascii::without(amount.substr(0, point), ',');
    const std::string_view fraction = amount.substr(point + 1);
    std::string_view significant = fraction;
    while (!significant.empty() && significant.back() == '0') significant.remove_suffix(1);

    if (significant.size() > 2) {
        const std::string digits = spell_digits(fraction);
        if (whole.empty()) return "point " + digits + " " + std::string(currency.plural);
        const std::optional<int64_t> value = ascii::parse_int64(whole);
        if (!value) return std::nullopt;
        return amount_words(*value) + " point " + digits + " " + std::string(currency.plural);
    }

    int64_t major = 0;
    if (!whole.empty()) {
        const std::optional<int64_t> value = ascii::parse_int64(whole);
        if (!value) return std::nullopt;
        major = *value;
    }
    int64_t minor = 0;
    if (significant.size() == 1) {
        if (!ascii::is_digit(significant.front())) return std::nullopt;
        minor = (significant.front() - '0') * 10;
    } else if (significant.size() == 2) {
        const std::optional<int64_t> value = ascii::parse_int64(significant);
        if (!value) return std::nullopt;
        minor = *value;
    }
    if (major == 0 && minor == 0) return "zero " + std::string(currency.plural);
    std::string out;
    if (major != 0)
        out = major == 1 ? "one " + std::string(currency.singular)
                         : amount_words(major) + " " + std::string(currency.plural);
    if (minor != 0) {
        if (!out.empty()) out += ' ';
        out += minor == 1 ? "one " + std::string(currency.minorSingular)
                          : amount_words(minor) + " " + std::string(currency.minorPlural);
    }
    return out;
}

std::optional<std::string> read_amount(std::string_view text) {
    const Currency* currency = nullptr;
    for (const Currency& candidate : CURRENCIES) {
        if (text.starts_with(candidate.sign)) {
            currency = &candidate;
            break;
        }
    }
    if (!currency) return std::nullopt;
    const std::string_view amount = text::trim_view(text.substr(currency->sign.size()));
    if (amount.empty()) return std::nullopt;

    for (const std::string_view scale : SCALE_WORDS) {
        if (!amount.ends_with(scale)) continue;
        const std::string_view head = without_trailing_white_space(amount.substr(0, amount.size() - scale.size()));
        if (!head.empty() && is_amount_text(head)) return read_scaled(head, scale, *currency);
    }
    const char last = ascii::lower(amount.substr(amount.size() - 1)).front();
    for (const ScaleLetter& scale : SCALE_LETTERS) {
        if (scale.letter != last) continue;
        const std::string_view head = without_trailing_white_space(amount.substr(0, amount.size() - 1));
        if (!head.empty() && is_amount_text(head)) return read_scaled(head, scale.word, *currency);
    }
    if (!is_amount_text(amount)) return std::nullopt;
    if (const size_t point = amount.find('.'); point != std::string_view::npos)
        return read_with_point(amount, point, *currency);
    const std::optional<int64_t> value = ascii::parse_int64(ascii::without(amount, ','));
    if (!value) return std::nullopt;
    return amount_words(*value) + " " + std::string(*value == 1 ? currency->singular : currency->plural);
}

}  // namespace

std::string amount_words(int64_t n) {
    if (n < 1) return number_to_words(n);
    if (n < 1000) return number_to_words_and(static_cast<uint128>(n));
    const int64_t r = n % 1000;
    const std::string head = number_to_words(n - r);
    if (r == 0) return head;
    if (r < 100) return head + " and " + number_to_words(r);
    return head + " " + number_to_words_and(static_cast<uint128>(r));
}

std::optional<std::string> parse(std::string_view span) {
    const std::string_view text = text::trim_view(span);
    if (text.empty()) return std::nullopt;
    if (const size_t slash = text.find('/'); slash != std::string_view::npos) {
        const std::string_view unit = text::trim_view(text.substr(slash + 1));
        for (const RateUnit& rate : RATE_UNITS) {
            if (rate.written != unit) continue;
            if (auto amount = read_amount(text::trim_view(text.substr(0, slash))))
                return *amount + " per " + std::string(rate.word);
        }
    }
    return read_amount(text);
}

}  // namespace veve::tn::en::money
