#pragma once

#include "tn/en/Scale.h"

#include <array>
#include <string_view>

// The English number words, shared by the number spellers (tn/en/mod.h) and by the grammar
// builder, which compiles the same words into the English grammars. Plain constants, also read
// by sources compiled as C++17.
namespace veve::tn::en {

inline constexpr std::array<std::string_view, 20> ONES{
    "zero",    "one",     "two",       "three",    "four",     "five",    "six",
    "seven",   "eight",   "nine",      "ten",      "eleven",   "twelve",  "thirteen",
    "fourteen", "fifteen", "sixteen",  "seventeen", "eighteen", "nineteen"};

// Indexed by the tens digit; 0 and 1 have no tens word.
inline constexpr std::array<std::string_view, 10> TENS{"",      "",      "twenty",  "thirty", "forty",
                                                       "fifty", "sixty", "seventy", "eighty", "ninety"};

// Largest first.
inline constexpr std::array<Scale, 6> SCALES{{
    {1'000'000'000'000'000'000ULL, "quintillion"},
    {1'000'000'000'000'000ULL, "quadrillion"},
    {1'000'000'000'000ULL, "trillion"},
    {1'000'000'000ULL, "billion"},
    {1'000'000ULL, "million"},
    {1'000ULL, "thousand"},
}};

}  // namespace veve::tn::en
