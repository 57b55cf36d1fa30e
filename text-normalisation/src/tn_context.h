#pragma once

#include "Language.h"
#include "tn/Piece.h"
#include "tn/Stretch.h"

namespace veve {

// The context rules of the language written to spoken (none for Hindi).
tn::ContextRules context_rules(Language language);

// The readings the language makes from the words around them before its classes read a
// sentence (every language has them).
tn::FirstReadings first_readings(Language language);
// The same over many sentences at once, where a language reads them so (English, German,
// Spanish and French); none elsewhere.
tn::FirstReadingsOfEach first_readings_of_each(Language language);

}  // namespace veve
