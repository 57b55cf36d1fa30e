#pragma once

#include "tn/abbreviation_reading.h"

// The English abbreviations read as words, with the places they are ones in
// (tn/abbreviation_reading.h): titles, street words, the words before and after a number, and
// those read wherever they stand.
namespace veve::tn::en::abbreviations {

extern const abbreviation_reading::Language ENGLISH;

// The words that name what a number is of ("serial", "part", "symphony"), lower case.
extern const std::span<const std::string_view> NUMBER_HEADS;

// The letters that are English words ("I"), and the words after a numeral that the pronoun "I"
// does not stand before ("fig. I and II", "fig. I of the paper"), lower case.
extern const std::span<const std::string_view> LETTER_WORDS;
extern const std::span<const std::string_view> NUMERAL_FOLLOWERS;
// The words a sentence begins with ("he", "the", "it"), lower case.
extern const std::span<const std::string_view> SENTENCE_OPENINGS;

}  // namespace veve::tn::en::abbreviations
