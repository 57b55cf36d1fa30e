#pragma once

#include "tn/Currency.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// French written amounts of euros, dollars, pounds and yen for speech: "5,50 €" is "cinq euros
// et cinquante centimes", "$1.5 millions" "un virgule cinq millions de dollars", "£1" "une
// livre". With both "," and ".", the last one is the decimal separator ("$1,234.56"). Pure and
// thread-safe.
namespace veve::tn::fr::money {

// A feminine currency takes "une" for one unit ("une livre").
using tn::Currency;

inline constexpr Currency EURO{"euro", "euros", "centime", "centimes", false};
inline constexpr Currency DOLLAR{"dollar", "dollars", "cent", "cents", false};
inline constexpr Currency POUND{"livre", "livres", "penny", "pence", true};
inline constexpr Currency YEN{"yen", "yens", "sen", "sen", false};

// The words of an amount and its hundredths in the currency.
std::string format_currency(int64_t units, int64_t hundredths, const Currency& currency);

// An amount of digits with a decimal separator or none; the other characters of the integer
// part are dropped.
std::optional<std::string> parse_amount(std::string_view amount, const Currency& currency);

std::optional<std::string> parse(std::string_view span);

// An amount with a currency's code ("USD 1 200", "300 CHF"), or a sign the amounts above do not
// read there ("₹250", "45,50 $", "50 cts"), for tn/currency_reading.h; none where the mark names
// no currency in that place.
std::optional<std::string> read_marked(std::string_view mark, std::string_view amount, bool mark_first);

// The name of the currency a code names after a number said in words ("vingt CHF"), the singular
// for one.
std::optional<std::string> marked_name(std::string_view mark, bool one);

}  // namespace veve::tn::fr::money
