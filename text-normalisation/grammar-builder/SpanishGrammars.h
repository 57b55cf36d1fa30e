#pragma once

#include "Rules.h"

// The Spanish grammars. Besides name tokens, the classify grammar tags whole numbers
// (tokens { cardinal { integer: "doce" } }), decimals (decimal { negative, integer_part,
// fractional_part, quantity }) and quantities with a unit of the measure table
// (measure { cardinal { integer: "cinco" } units: "kilometros" }), each spoken word for word as
// the rule-based cardinal, decimal and measure classes speak plain digits; the verbalize grammar
// reads each token back in its given field order. Coverage: the spellable range of the speller.
namespace veve::grammars::es {

Fst classify();
Fst verbalize();

}  // namespace veve::grammars::es
