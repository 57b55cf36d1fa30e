#pragma once

#include "Rules.h"

// The French grammars. Besides name tokens, the classify grammar tags whole numbers
// (tokens { cardinal { integer: "douze" } }), decimals (decimal { negative, integer_part,
// fractional_part, quantity }) and quantities with a unit of the measure table
// (measure { cardinal { integer: "cinq" } units: "kilometres" }), each spoken word for word as
// the rule-based cardinal, decimal and measure classes speak plain digits; the verbalize grammar
// reads each token back in its given field order. Coverage: values below 10^18.
namespace veve::grammars::fr {

Fst classify();
Fst verbalize();

}  // namespace veve::grammars::fr
