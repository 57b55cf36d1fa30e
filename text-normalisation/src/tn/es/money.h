#pragma once

#include "tn/Currency.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Spanish written amounts of money for speech: "$1,50" is "un dolar con cincuenta centavos",
// "5 €" "cinco euros", "$5 millones" "cinco millones de dolares". Pure and thread-safe.
namespace veve::tn::es::money {

// A feminine currency takes "una" for one unit and no apocope.
using tn::Currency;

std::optional<std::string> parse(std::string_view span);

// An amount with a currency's code ("USD 1.200", "300 CHF"), or a sign the amounts above do not
// read there ("₹250", "45,50 $", "50 cts"), for tn/currency_reading.h; none where the mark names
// no currency in that place.
std::optional<std::string> read_marked(std::string_view mark, std::string_view amount, bool mark_first);

// The name of the currency a code names after a number said in words ("vingt CHF"), the singular
// for one.
std::optional<std::string> marked_name(std::string_view mark, bool one);

// The amount after (or before) the sign, read with its hundredths.
std::optional<std::string> parse_amount(std::string_view amount, const Currency& currency);

// The spoken amount of u units and c hundredths; nothing when u has no words.
std::optional<std::string> format_currency(int64_t units, int64_t hundredths, const Currency& currency);

// The words with a final "uno" shortened: "uno" is "un", "treinta y uno" "treinta y un",
// "veintiuno" "veintiun"; "veintiun mil" stays.
std::string apocope_uno(std::string_view words);

}  // namespace veve::tn::es::money
