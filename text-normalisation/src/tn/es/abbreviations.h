#pragma once

#include "tn/abbreviation_reading.h"

// The Spanish abbreviations read as words, with the places they are ones in
// (tn/abbreviation_reading.h). Said as the Spanish whitelist says its words: in lower case and
// without accents ("pagina", "senora"); each noun also as written, for the agreement of a number
// before it ("páginas").
namespace veve::tn::es::abbreviations {

extern const abbreviation_reading::Language SPANISH;

// As abbreviation_reading::Language's letter_words and numeral_followers, for the numerals too.
extern const std::span<const std::string_view> LETTERS_AS_WORDS;
extern const std::span<const std::string_view> FOLLOWERS_OF_NUMERALS;

}  // namespace veve::tn::es::abbreviations
