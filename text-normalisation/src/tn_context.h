#pragma once

#include "Language.h"
#include "tn/Piece.h"

namespace veve {

// The context rules of the language written to spoken (en, de, es, fr), or none.
tn::ContextRules context_rules(Language language);

}  // namespace veve
