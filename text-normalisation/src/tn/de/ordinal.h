#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// German ordinals for speech: the ordinal words ending in "ter" ("erster", "dritter",
// "zwanzigster"), and a number written with an ordinal point ("3.") said with the ending "te"
// ("dritte", "zwanzigste"). The ending follows the number's last word: 101. is "einhunderterste",
// 107. "einhundertsiebte", 110. "einhundertzehnte", 100. "einhundertste".
namespace veve::tn::de::ordinal {

// The ordinal word of n: 0 to 8 their own words ("nullter", "siebter"), 9 to 19 the number word
// and "ter" ("zwoelfter"), 20 and above the number word and "ster" ("einunddreissigster"); a
// larger number ends as its last word does ("einhundertdritter").
std::string ordinal_word_ter(uint64_t n);

// Digits and a final point, the value 1 to 4 294 967 295.
std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::de::ordinal
