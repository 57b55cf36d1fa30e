/*
 * Writes spoken amounts with a currency symbol, and amounts with a scale word before "de" or "d'"
 * as digits followed by their words. The lower-cased text passes a quick word test, then the scale
 * form, then the currency rows in table order. Within a row the plural and singular names are
 * tried in turn, and after them cents without a main unit where the row allows it. The number
 * words in front of a currency or scale go through one shared reader, which hands decimals to the
 * decimal class and whole numbers to the cardinal reader.
 */
#include "itn/fr/money.h"

#include "int128.h"
#include "itn/fr/cardinal.h"
#include "itn/fr/decimal.h"
#include "text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace veve::itn::fr::money {
namespace {

constexpr std::array<std::string_view, 10> SCALE_WORDS{"trillions", "trillion", "billiards", "billiard",
                                                       "billions",  "billion",  "milliards", "milliard",
                                                       "millions",  "million"};

// One currency with its names, its symbol and its cent words. The cent words are a view, so the
// array behind them must outlive the row; an empty view means that no cent word is recognised. The
// flag lets an amount in cents stand without the main unit.
struct CurrencyRow {
    std::array<std::string_view, 2> words;  // plural first
    std::string_view symbol;
    std::span<const std::string_view> cent_words;
    bool cents_alone;
};

constexpr std::array<std::string_view, 2> CENTIMES{"centimes", "centime"};
constexpr std::array<std::string_view, 1> PENCE{"pence"};

// The order of rows matters where they share cent words: "cinquante centimes" is answered by the
// euro row before the Swiss franc is reached.
constexpr std::array<CurrencyRow, 6> CURRENCIES{{
    {{"euros", "euro"}, "\u20AC", CENTIMES, true},
    {{"dollars", "dollar"}, "$", {}, false},
    {{"livres", "livre"}, "\u00A3", PENCE, true},
    {{"francs suisses", "franc suisse"}, "CHF", CENTIMES, true},
    {{"wons", "won"}, "\u20A9", {}, false},
    {{"yens", "yen"}, "\u00A5", {}, false},
}};

// The digits of a magnitude grouped in threes with spaces from four digits on.
std::string grouped(uint64_t magnitude) {
    const std::string digits = std::to_string(magnitude);
    if (digits.size() < 4) return digits;
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
        out += digits[i];
    }
    return out;
}

std::string padded(std::string_view cents) {
    // The comparison guards an unsigned subtraction, which would wrap around for more than two
    // digits. "5" becomes "05"; two or more digits stay as they are.
    std::string out(cents.size() < 2 ? 2 - cents.size() : 0, '0');
    out += cents;
    return out;
}

std::string amount_and_cents(std::string_view amount, std::string_view cents, std::string_view symbol) {
    return text::concat({amount, ",", padded(cents), " ", symbol});
}

void replace_all(std::string& text, std::string_view from, std::string_view to) {
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text is not replaced again. The searched text must not be empty.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Keeps the scale and the currency as words: in "deux millions d'euros" the part before " millions
// d'" is read as 2, and the rest is copied from the scale word on, giving "2 millions d'euros". An
// unreadable amount ends the search.
std::optional<std::string> scale_form(const std::string& text) {
    for (const std::string_view word : SCALE_WORDS) {
        for (const std::string_view joiner : {std::string_view(" de "), std::string_view(" d'"), std::string_view(" d\u2019")}) {
            const std::string pattern = text::concat({" ", word, joiner});
            const size_t at = text.find(pattern);
            if (at == std::string::npos) continue;
            const std::optional<std::string> amount = parse_money_number(std::string_view(text).substr(0, at));
            if (!amount) return std::nullopt;
            return text::concat({*amount, " ", std::string_view(text).substr(at + 1)});
        }
    }
    return std::nullopt;
}

// Tells the caller how to go on: return the answer, try the row's next name, or give up this
// currency, including its cents alone, because the name was found with an amount that can't be
// read.
enum class Outcome { answered, next_word, skip_row };

struct Tried {
    Outcome outcome;
    std::optional<std::string> answer;
};

// Tries three forms from the most specific to the plainest: name, "et" and cents; name followed
// directly by cents; name at the very end. The later forms would misread the earlier ones if they
// came first.
Tried try_word(std::string_view text, std::string_view word, const CurrencyRow& row) {
    const std::string with_et = text::concat({" ", word, " et "});
    if (const size_t at = text.find(with_et); at != std::string_view::npos) {
        const std::string_view front = text.substr(0, at);
        const std::string_view rest = text.substr(at + with_et.size());
        for (const std::string_view cent : row.cent_words) {
            if (!rest.ends_with(cent)) continue;
            const auto amount = parse_money_number(front);
            const auto cents = parse_money_number(text::trim_view(rest.substr(0, rest.size() - cent.size())));
            if (!amount || !cents) return {Outcome::skip_row, std::nullopt};
            // "cinq euros et vingt centimes" arrives here with the amount "5" and the cents "20",
            // and is written "5,20 €".
            return {Outcome::answered, amount_and_cents(*amount, *cents, row.symbol)};
        }
        // The cent word may be left out, as in "cinq euros et vingt". If the rest is no number,
        // the forms below are still tried.
        if (const auto cents = parse_money_number(rest)) {
            const auto amount = parse_money_number(front);
            if (!amount) return {Outcome::skip_row, std::nullopt};
            return {Outcome::answered, amount_and_cents(*amount, *cents, row.symbol)};
        }
    }
    const std::string spaced = text::concat({" ", word, " "});
    if (const size_t at = text.find(spaced); at != std::string_view::npos && at + spaced.size() < text.size()) {
        const auto amount = parse_money_number(text.substr(0, at));
        const auto cents = parse_money_number(text.substr(at + spaced.size()));
        // Unlike the forms around it, a failure here does not give up the row, since the name may
        // still stand at the end of the text.
        if (amount && cents) return {Outcome::answered, amount_and_cents(*amount, *cents, row.symbol)};
    }
    const std::string ending = text::concat({" ", word});
    if (text.ends_with(ending)) {
        const auto amount = parse_money_number(text::trim_view(text.substr(0, text.size() - ending.size())));
        if (!amount) return {Outcome::skip_row, std::nullopt};
        return {Outcome::answered, text::concat({*amount, " ", row.symbol})};
    }
    return {Outcome::next_word, std::nullopt};
}

std::optional<std::string> cents_alone(std::string_view text, const CurrencyRow& row) {
    for (const std::string_view cent : row.cent_words) {
        const std::string ending = text::concat({" ", cent});
        if (!text.ends_with(ending)) continue;
        const std::string front = text::lowercase(text::trim_view(text.substr(0, text.size() - ending.size())));
        const std::optional<int128> value = cardinal::words_to_number(front);
        // Only values below 100 can be written after "0,": "cinq centimes" is "0,05 €". The bound
        // also keeps the cast to int lossless.
        if (value && *value < 100) {
            return text::concat({"0,", padded(std::to_string(static_cast<int>(*value))), " ", row.symbol});
        }
    }
    return std::nullopt;
}

// Whether the text holds a scale word, a currency or its cents: every form below looks for one.
bool names_money(std::string_view text) {
    // A plain substring test, so a hit inside a longer word only lets the text through to the
    // stricter forms.
    const auto holds = [text](std::string_view word) { return text.find(word) != std::string_view::npos; };
    if (std::any_of(SCALE_WORDS.begin(), SCALE_WORDS.end(), holds)) return true;
    for (const CurrencyRow& row : CURRENCIES)
        if (std::any_of(row.words.begin(), row.words.end(), holds) ||
            std::any_of(row.cent_words.begin(), row.cent_words.end(), holds))
            return true;
    return false;
}

}  // namespace

std::optional<std::string> parse_money_number(std::string_view words) {
    const std::string_view trimmed = text::trim_view(words);
    if (trimmed.empty()) return std::nullopt;
    const std::string lower = text::lowercase(trimmed);
    if (lower == "zero" || lower == "z\u00E9ro") return "0";
    // The second test also accepts a text that begins with "virgule", so "virgule cinq" becomes
    // ",5".
    if (lower.find(" virgule ") != std::string::npos || lower.find("virgule ") != std::string::npos)
        return decimal::parse(lower);
    const std::optional<int128> value = cardinal::words_to_number(lower);
    if (!value || *value > INT64_MAX || *value < INT64_MIN) return std::nullopt;
    const auto number = static_cast<int64_t>(*value);
    // Negation is done on the unsigned value, because negating INT64_MIN as a signed number would
    // overflow. For -5 the complement is 4, and adding 1 gives 5.
    const uint64_t magnitude = number < 0 ? ~static_cast<uint64_t>(number) + 1 : static_cast<uint64_t>(number);
    const std::string digits = grouped(magnitude);
    return number < 0 ? text::concat({"-", digits}) : digits;
}

std::optional<std::string> parse(std::string_view span) {
    std::string text = text::lowercase(text::trim_view(span));
    if (!names_money(text)) return std::nullopt;
    // The scale patterns begin with a space, so "deux-millions d'euros" matches only after its
    // hyphen has become one.
    for (const std::string_view word : SCALE_WORDS) replace_all(text, text::concat({"-", word}), text::concat({" ", word}));
    // Must come before the currency rows: in "deux millions de dollars" the dollar row would find
    // its name at the end and fail on "deux millions de".
    if (auto answer = scale_form(text)) return answer;
    for (const CurrencyRow& row : CURRENCIES) {
        bool skipped = false;
        for (const std::string_view word : row.words) {
            Tried tried = try_word(text, word, row);
            if (tried.outcome == Outcome::answered) return tried.answer;
            if (tried.outcome == Outcome::skip_row) {
                skipped = true;
                break;
            }
        }
        if (skipped || !row.cents_alone) continue;
        if (auto answer = cents_alone(text, row)) return answer;
    }
    return std::nullopt;
}

}  // namespace veve::itn::fr::money
