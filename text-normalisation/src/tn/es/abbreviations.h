#pragma once

#include "tn/abbreviation_reading.h"

// The Spanish abbreviations read as words, with the places they are ones in
// (tn/abbreviation_reading.h). Said as the Spanish whitelist says its words: in lower case and
// without accents ("pagina", "senora"); each noun also as written, for the agreement of a number
// before it ("páginas").
namespace veve::tn::es::abbreviations {

extern const abbreviation_reading::Language SPANISH;

}  // namespace veve::tn::es::abbreviations
