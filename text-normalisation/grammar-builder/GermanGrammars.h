#pragma once

#include "Rules.h"

// The German grammars. Besides name tokens, the classify grammar tags whole numbers
// (tokens { cardinal { integer: "zwoelf" } }, full stops between the digits dropped as the
// cardinal class drops them) and quantities with a unit of the measure table
// (measure { cardinal { integer: "fuenf" } units: "kilometer" }, or a decimal { integer_part,
// fractional_part } before the unit), each spoken word for word as the rule-based cardinal and
// measure classes speak plain digits. A number with a decimal comma and no unit stays as written,
// as the rule-based chain leaves it. The verbalize grammar reads each token back in its given
// field order. Coverage: the speller's range, below 10^15.
namespace veve::grammars::de {

Fst classify();
Fst verbalize();

}  // namespace veve::grammars::de
