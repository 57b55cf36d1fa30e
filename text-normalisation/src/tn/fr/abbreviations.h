#pragma once

#include "tn/abbreviation_reading.h"

// The French abbreviations read as words, with the places they are ones in
// (tn/abbreviation_reading.h). Said as the French whitelist says its words: in lower case and
// without accents ("numero", "c'est-a-dire"); each noun also as written, for the agreement of a
// number before it ("pages").
namespace veve::tn::fr::abbreviations {

extern const abbreviation_reading::Language FRENCH;

}  // namespace veve::tn::fr::abbreviations
