#pragma once

#include <array>
#include <string_view>

// The German word tables of the number speller, shared with the grammar builder's German
// numbers so that both paths speak the same words. Plain lower-case ASCII: "ae", "oe", "ue" and
// "ss" stand for the umlauts and the sharp s.
namespace veve::tn::de {

// 0 to 12; the first ten rows are also the digit words.
inline constexpr std::array<std::string_view, 13> SMALL{"null", "eins", "zwei", "drei",   "vier", "fuenf", "sechs",
                                                        "sieben", "acht", "neun", "zehn", "elf",  "zwoelf"};

// The units before "und" and "hundert", index the digit (index 0 is never used).
inline constexpr std::array<std::string_view, 10> PREFIXES{"",     "ein",   "zwei",   "drei", "vier",
                                                           "fuenf", "sechs", "sieben", "acht", "neun"};

// 13 to 19, index the number minus 13.
inline constexpr std::array<std::string_view, 7> TEENS{"dreizehn", "vierzehn", "fuenfzehn", "sechzehn",
                                                       "siebzehn", "achtzehn", "neunzehn"};

// 20 to 90, index the tens digit minus 2.
inline constexpr std::array<std::string_view, 8> TENS{"zwanzig", "dreissig", "vierzig", "fuenfzig",
                                                      "sechzig", "siebzig",  "achtzig", "neunzig"};

}  // namespace veve::tn::de
