#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Spanish written ordinals for speech: digits and an ending, with or without a full stop ("1o",
// "1.a", "3.er", "2os", "3.º", "2.ª"), below a million taking their ordinal words
// in the ending's gender ("primero", "undecima", "vigesimo primero", "vigesima primera"); the
// ending "er" is the form before a masculine noun ("tercer"). From a million on the value takes
// its cardinal; a value without words declines. Pure and thread-safe.
namespace veve::tn::es::ordinal {

std::optional<std::string> parse(std::string_view span);

// The masculine ordinal words of 1 to 999 999 ("vigesimo primero", "dosmilesimo").
std::string ordinal_words(uint32_t n);

// The words with a final "primero" or "tercero" shortened to "primer" or "tercer", the forms
// before a masculine noun; other words stay.
std::string shorten_ordinal(std::string words);

}  // namespace veve::tn::es::ordinal
