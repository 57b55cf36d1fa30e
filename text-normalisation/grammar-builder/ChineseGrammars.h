#pragma once

#include "Rules.h"

// The Chinese grammars. Besides a name token for each character, the classify grammar tags whole
// numbers (tokens { cardinal { negative: "-" integer: "shi er" } }) and decimals (decimal {
// negative, integer_part, fractional_part, quantity }) written in ASCII digits, each spoken word
// for word as the rule-based cardinal and decimal classes speak them, in toneless pinyin; the
// verbalize grammar reads each token back. Coverage: values below 10^16 (up to the "zhao" group).
namespace veve::grammars::zh {

Fst classify();
Fst verbalize();

}  // namespace veve::grammars::zh
