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

// The amount after (or before) the sign, read with its hundredths.
std::optional<std::string> parse_amount(std::string_view amount, const Currency& currency);

// The spoken amount of u units and c hundredths; nothing when u has no words.
std::optional<std::string> format_currency(int64_t units, int64_t hundredths, const Currency& currency);

// The words with a final "uno" shortened: "uno" is "un", "treinta y uno" "treinta y un",
// "veintiuno" "veintiun"; "veintiun mil" stays.
std::string apocope_uno(std::string_view words);

}  // namespace veve::tn::es::money
