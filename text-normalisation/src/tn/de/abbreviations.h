#pragma once

#include "tn/abbreviation_reading.h"

// The German abbreviations read as words, with the places they are ones in
// (tn/abbreviation_reading.h). Said as the German whitelist says its words: in lower case, umlauts
// and ß written out ("zum beispiel", "strasse"); each noun also as written, for the agreement of a
// number before it ("Seite", "Millionen").
namespace veve::tn::de::abbreviations {

extern const abbreviation_reading::Language GERMAN;

}  // namespace veve::tn::de::abbreviations
