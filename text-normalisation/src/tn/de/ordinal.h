#pragma once

#include <cstdint>
#include <string>

// German ordinal words for speech ("erster", "dritter", "zwanzigster").
namespace veve::tn::de::ordinal {

// The ordinal word of n: 0 to 8 their own words ("nullter", "siebter"), 9 to 19 the number word
// and "ter" ("zwoelfter"), 20 and above the number word and "ster" ("einunddreissigster").
std::string ordinal_word_ter(uint64_t n);

}  // namespace veve::tn::de::ordinal
