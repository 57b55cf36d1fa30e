#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The French word tables of the number speller, shared with the grammar builder's French numbers
// so that both paths speak the same words. Plain ASCII, no accents.
namespace veve::tn::fr {

// 0 to 19; the first ten rows are also the digit words.
inline constexpr std::array<std::string_view, 20> SMALL{
    "zero", "un",       "deux",   "trois",    "quatre",   "cinq",     "six",      "sept",    "huit",     "neuf",
    "dix",  "onze",     "douze",  "treize",   "quatorze", "quinze",   "seize",    "dix-sept", "dix-huit", "dix-neuf"};

// 20 to 60, index the tens digit minus 2.
inline constexpr std::array<std::string_view, 5> TENS{"vingt", "trente", "quarante", "cinquante", "soixante"};

struct Scale {
    uint64_t value;
    std::string_view word;
};

// From the largest down; "mille" takes no plural, the others an "s".
inline constexpr std::array<Scale, 6> SCALES{{
    {1'000'000'000'000'000'000ULL, "trillion"},
    {1'000'000'000'000'000ULL, "billiard"},
    {1'000'000'000'000ULL, "billion"},
    {1'000'000'000ULL, "milliard"},
    {1'000'000ULL, "million"},
    {1000ULL, "mille"},
}};

}  // namespace veve::tn::fr
