#pragma once

#include "tn/en/Currency.h"
#include "tn/en/RateUnit.h"
#include "tn/en/ScaleLetter.h"

#include <array>
#include <string_view>

// The English money tables, shared by the money class (tn/en/money.h) and by the grammar builder,
// which compiles the same currencies into the English grammars. Plain constants, also read by
// sources compiled as C++17.
namespace veve::tn::en::money {

// Tested in this order: "US$" before "$".
inline constexpr std::array<Currency, 6> CURRENCIES{{
    {"US$", "us dollar", "us dollars", "cent", "cents"},
    {"$", "dollar", "dollars", "cent", "cents"},
    {"\u20AC", "euro", "euros", "cent", "cents"},
    {"\u00A3", "pound", "pounds", "penny", "pence"},
    {"\u00A5", "yen", "yen", "sen", "sen"},
    {"\u20A9", "won", "won", "jeon", "jeon"},
}};

inline constexpr std::array<std::string_view, 4> SCALE_WORDS{"trillion", "billion", "million", "thousand"};

inline constexpr std::array<ScaleLetter, 4> SCALE_LETTERS{
    {{'k', "thousand"}, {'m', "million"}, {'b', "billion"}, {'t', "trillion"}}};

inline constexpr std::array<RateUnit, 7> RATE_UNITS{{
    {"d", "day"},
    {"mo", "month"},
    {"yr", "year"},
    {"wk", "week"},
    {"hr", "hour"},
    {"sec", "second"},
    {"min", "minute"},
}};

}  // namespace veve::tn::en::money
