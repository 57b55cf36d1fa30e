#pragma once

#include "tn/roman_reading.h"

// The English words of roman numerals (tn/roman_reading.h): a ruler's number with "the" and its
// ordinal ("Henry the eighth"), a numbered thing's its cardinal ("World War two").
namespace veve::tn::en::roman_numerals {

extern const roman_reading::Language ENGLISH;

}  // namespace veve::tn::en::roman_numerals
