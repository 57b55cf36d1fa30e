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

}  // namespace veve::tn::de::money
