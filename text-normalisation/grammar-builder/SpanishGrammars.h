#pragma once

#include "SpanishTokens.h"
#include "Rules.h"

// The Spanish grammars. Besides name tokens, the classify grammar tags whole numbers
// (tokens { cardinal { integer: "<cardinal:12>" } }, separators between the digits and blanks before
// groups of three dropped as the cardinal class drops them), decimals (decimal { negative,
// integer_part, fractional_part, quantity; full stops before groups of three group thousands),
// quantities with a unit of the measure table (measure { cardinal { integer: "<apocope:5>" }
// units: "kilometros" }, one before a feminine unit "una"), and money, dates, times of
// day and ordinals, whose one field holds the words the rule-based class says
// (tokens { money { w: "<apocope:12> euros" preserve_order: true } }). Every reading is the
// rule-based class's own, built from its tables. Numbers stay in digits, marked with the speaker
// that says them (EuropeanTokens.h); the verbalize grammar reads each token back in its given
// field order and says them. Coverage: the spellable range of the speller.
namespace veve::grammars::es {

// Both made with the same speakers (speakers()).
Fst classify(const Speakers& speakers);
Fst verbalize(const Speakers& speakers);

}  // namespace veve::grammars::es
