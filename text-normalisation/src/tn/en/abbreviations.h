#pragma once

#include "tn/abbreviation_reading.h"

// The English abbreviations read as words, with the places they are ones in
// (tn/abbreviation_reading.h): titles, street words, the words before and after a number, and
// those read wherever they stand.
namespace veve::tn::en::abbreviations {

extern const abbreviation_reading::Language ENGLISH;

}  // namespace veve::tn::en::abbreviations
