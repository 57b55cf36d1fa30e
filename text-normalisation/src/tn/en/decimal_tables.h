#pragma once

#include <array>
#include <string_view>

// The quantity words and letters of English decimals ("1.5 million", "2 K"), shared by the decimal
// class (tn/en/decimal.h) and by the grammar builder, which compiles them into the English
// grammars. Plain constants, also read by sources compiled as C++17.
namespace veve::tn::en::decimal {

// Matched case-sensitively at the very end, in this order.
inline constexpr std::array<std::string_view, 6> WORD_SUFFIXES{"billion",     "million",     "trillion",
                                                               "quadrillion", "quintillion", "thousand"};
// A single letter after a space.
inline constexpr std::string_view LETTER_SUFFIXES = "KMBGT";

}  // namespace veve::tn::en::decimal
