#pragma once

#include "tn/de/Currency.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// German written amounts of money for speech: "1,50 €" is "ein euro und fuenfzig cent", "£2,01"
// "zwei pfund und ein penny", "€5 millionen" "fuenf millionen euro". The sign stands before the
// amount ("$", "€", "£", "¥") or after it ("€", "EUR"); an amount after its sign holds only digits,
// blanks, commas and full stops. Pure and thread-safe.
namespace veve::tn::de::money {

// The amount's units and hundredths, the comma taking precedence over the full stop as the
// separator. A value without words declines.
std::optional<std::string> parse_amount(std::string_view amount, const Currency& currency);

// The spoken amount; one unit or one hundredth is "ein", or "eine" before a feminine name.
std::string format_currency(int64_t units, int64_t hundredths, const Currency& currency);

std::optional<std::string> parse(std::string_view span);

// An amount with a currency's code ("USD 1.200", "300 CHF"), or a sign the amounts above do not
// read there ("₹250", "45,50 $", "50 ct"), for tn/currency_reading.h; none where the mark names
// no currency in that place.
std::optional<std::string> read_marked(std::string_view mark, std::string_view amount, bool mark_first);

// The name of the currency a code names after a number said in words ("vingt CHF"), the singular
// for one.
std::optional<std::string> marked_name(std::string_view mark, bool one);

}  // namespace veve::tn::de::money
