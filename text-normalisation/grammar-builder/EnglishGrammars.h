#pragma once

#include "Rules.h"

// The English grammars. Besides name tokens, the classify grammar tags whole numbers
// (tokens { cardinal { integer: "twelve" } }), decimals (decimal { negative, integer_part,
// fractional_part, quantity }) and quantities with a unit of the measure table
// (measure { cardinal { integer: "twelve" } units: "kilometers" }), each spoken word for word as
// the rule-based cardinal, decimal and measure classes speak it; the verbalize grammar reads
// each token back in its given field order. Coverage: whole numbers below 10^21, integer parts
// of decimals below 10^18.
namespace veve::grammars::en {

Fst classify();
Fst verbalize();
Fst postprocess();

}  // namespace veve::grammars::en
