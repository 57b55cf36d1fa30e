#pragma once

#include "tn/roman_reading.h"

// The words of roman numerals in this language (tn/roman_reading.h).
namespace veve::tn::de::roman_numerals {

extern const roman_reading::Language NUMERALS;

}  // namespace veve::tn::de::roman_numerals
