#pragma once

#include "FrenchTokens.h"
#include "Rules.h"

// The French grammars. Besides name tokens, the classify grammar tags whole numbers
// (tokens { cardinal { integer: "<cardinal:12>" } }, separators between the digits and blanks or
// apostrophes before groups of three dropped as the cardinal class drops them), decimals
// (decimal { negative, integer_part, fractional_part, quantity }), quantities with a unit of the
// measure table (measure { cardinal { integer: "<cardinal:5>" } units: "kilometres" }, one "une" before
// a feminine unit), and money, dates, times of day and ordinals, whose one field holds the words
// the rule-based class says
// (tokens { time { w: "dix-sept heures trente" preserve_order: true } }). Every reading is the
// rule-based class's own, built from its tables. Numbers stay in digits, marked with the speaker
// that says them (EuropeanTokens.h); the verbalize grammar reads each token back in its given
// field order and says them. Coverage: values below 10^18.
namespace veve::grammars::fr {

// Both made with the same speakers (speakers()).
Fst classify(const Speakers& speakers);
Fst verbalize(const Speakers& speakers);

}  // namespace veve::grammars::fr
