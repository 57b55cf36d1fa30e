#pragma once

#include "text.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// How the German and Spanish money classes find a written amount: behind a trailing "€" or "EUR",
// or after a leading currency sign, where it may end in a scale word ("$5 millionen"). An amount
// holds only digits, blanks, commas and full stops, and a blank between digits groups thousands. Each language reads the amount itself and
// brings its words.
namespace veve::tn::money_reading {

// One row of a language's table of currency marks (tn/currency_reading.h): a code or a sign, the
// currency it names, where it may stand beside its amount, and whether it names the currency's
// hundredth part ("50 ct", "99¢"), which stands after its number only.
template <class Currency>
struct MarkedCurrency {
    std::string_view mark;
    const Currency* currency;
    bool before = true;  // "USD 300"
    bool after = true;   // "300 USD"
    bool hundredth = false;
};

// The row of the mark where it stands, if any.
template <class Currency>
const MarkedCurrency<Currency>* marked_currency(std::span<const MarkedCurrency<Currency>> rows, std::string_view mark,
                                                bool mark_first) {
    for (const MarkedCurrency<Currency>& row : rows) {
        if (row.mark == mark && (mark_first ? row.before && !row.hundredth : row.after)) return &row;
    }
    return nullptr;
}

// The name of the currency the mark names wherever it stands, the singular for one; none for a
// mark of no currency.
template <class Currency>
std::optional<std::string> marked_name(std::span<const MarkedCurrency<Currency>> rows, std::string_view mark, bool one) {
    for (const MarkedCurrency<Currency>& row : rows) {
        if (row.mark == mark && !row.hundredth) return std::string(one ? row.currency->singular : row.currency->plural);
    }
    return std::nullopt;
}

template <class Currency>
struct LeadingSign {
    std::string_view sign;
    const Currency* currency;
};

// How an amount with a scale word is spoken: its number (a separator read digit by digit after
// it), the scale word, and the currency's plural name.
struct ScaleWords {
    std::span<const std::string_view> scales;  // matched as written at the end, the first that fits
    std::string_view separator;                // the word of the separator between spaces: " komma "
    std::string_view before_name;              // between the scale word and the name: " " or " de "
    std::string (*words)(int64_t);             // the words of a whole number
    std::string (*digits)(std::string_view);   // digits spoken one by one
    bool (*has_words)(int64_t);
    // Only the full stop separates a fraction, and a comma before it declines; otherwise the
    // comma does when there is one, else the full stop.
    bool full_stop_only = false;
    // The word for one before a scale word, where it is no plain "one" of the number ("eine
    // milliarde", "un millon"), empty where the scale word alone says it ("mil euros"); none
    // keeps `words`.
    std::string_view (*one)(std::string_view scale) = nullptr;
    // The scale words said right before the name, without `before_name` ("quinientos mil euros").
    std::span<const std::string_view> next_to_name{};
};

// Digits, blanks, commas and full stops only, a blank between digits grouping thousands.
bool is_amount_text(std::string_view text);

// The digits of the text, in order, without anything else.
std::string digits_only(std::string_view text);

// Where an amount's units end and its hundredths begin: at the first comma, unless a full stop
// stands after the last comma ("$1,250.50", where the commas group thousands); with no comma, at
// the full stop, unless the full stops group thousands ("1.500 €"). npos for a whole amount.
size_t separator_of(std::string_view amount);

// The amount after a leading sign when it ends in a scale word; nothing when none fits or the
// number before it does not read.
std::optional<std::string> scaled(std::string_view rest, std::string_view plural, const ScaleWords& words);

// An amount beside a mark of the table (`mark_first`: the mark before it): a hundredths' mark
// by `hundredths`, an amount after its mark perhaps with a scale word ("USD 5 million"), else
// the amount alone by `amount`; none for a mark of no row or a text of no amount.
template <class Currency, class Amount, class Hundredths>
std::optional<std::string> read_marked(std::span<const MarkedCurrency<Currency>> rows, std::string_view mark,
                                       std::string_view amount, bool mark_first, const ScaleWords& scales, Amount&& parse_amount,
                                       Hundredths&& hundredths) {
    const MarkedCurrency<Currency>* row = marked_currency<Currency>(rows, mark, mark_first);
    if (!row) return std::nullopt;
    const std::string_view text = text::trim_view(amount);
    if (!mark_first || row->hundredth) {
        if (!is_amount_text(text)) return std::nullopt;
        return row->hundredth ? hundredths(text, *row->currency) : parse_amount(text, *row->currency);
    }
    if (auto answer = scaled(text, row->currency->plural, scales)) return answer;
    if (!is_amount_text(text)) return std::nullopt;
    return parse_amount(text, *row->currency);
}

// The trimmed span read as an amount of money; `amount` reads the amount of one currency, as
// parse_amount(amount, currency).
template <class Currency, class Amount>
std::optional<std::string> parse(std::string_view trimmed, const Currency& euro,
                                 std::span<const LeadingSign<Currency>> signs, const ScaleWords& words,
                                 Amount&& amount) {
    if (trimmed.empty()) return std::nullopt;
    if (trimmed.size() >= 3 && (trimmed.ends_with("€") || trimmed.ends_with("EUR"))) {
        // The amount in front of the sign passes the same character test as one behind it, so
        // no word is swallowed with it.
        const std::string_view front = text::trim_view(trimmed.substr(0, trimmed.size() - 3));
        if (is_amount_text(front)) {
            if (auto answer = amount(front, euro)) return answer;
        }
    }
    for (const LeadingSign<Currency>& leading : signs) {
        if (!trimmed.starts_with(leading.sign)) continue;
        const std::string_view rest = text::trim_view(trimmed.substr(leading.sign.size()));
        if (rest.empty()) return std::nullopt;
        // A scale amount that does not read leaves letters behind, which the plain amount
        // declines.
        if (auto answer = scaled(rest, leading.currency->plural, words)) return answer;
        if (!is_amount_text(rest)) return std::nullopt;
        return amount(rest, *leading.currency);
    }
    return std::nullopt;
}

}  // namespace veve::tn::money_reading
