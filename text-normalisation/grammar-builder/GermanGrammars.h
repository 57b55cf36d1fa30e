#pragma once

#include "GermanTokens.h"
#include "Rules.h"

// The German grammars. Besides name tokens, the classify grammar tags whole numbers
// (tokens { cardinal { integer: "<cardinal:12>" } }, full stops between the digits and blanks before
// groups of three dropped as the cardinal class drops them), decimals (decimal { negative,
// integer_part, fractional_part, quantity }), quantities with a unit of the measure table
// (measure { cardinal { integer: "<cardinal:5>" } units: "kilometer" }, one "eine" before a feminine
// unit), and money, dates, times of day and ordinals, whose one field holds the words the
// rule-based class says (tokens { date { w: "dritter maerz <year:2024>" preserve_order: true } });
// an ordinal ("3.") stands before a word on the same line, so a number ending a sentence keeps
// its full stop. Every reading is the rule-based class's own, built from its tables. Numbers stay
// in digits, marked with the speaker that says them (EuropeanTokens.h); the verbalize grammar
// reads each token back in its given field order and says them. Coverage: the speller's range, below 10^15.
namespace veve::grammars::de {

// Both made with the same speakers (speakers()).
Fst classify(const Speakers& speakers);
Fst verbalize(const Speakers& speakers);

}  // namespace veve::grammars::de
