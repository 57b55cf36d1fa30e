#pragma once

#include "Rules.h"

// The English tokens the classify grammar finds besides names, each as the rule-based class of
// the same name reads its span (tn/en/): the token's fields name its parts, numbers in digits
// (SpokenFields.h), so that the verbalize grammar says them as the class does.
//   money    "$5", "$1,250.50", "£3.20", "$0.99", "€1.5 million", "$2.5k", "$20/hr"
//   measure  "5 km", "2.5 kg", "100%", "3 million km"
//   date     "March 3, 2021", "Jan 5", "5 March 2024", "the 5 March", "12/25/2024",
//            "2024-01-15", "25.12.90", "1984", "1980s", "'80s"
//   time     "5:30 pm", "10:30", "10:00", "5 pm", "5.30 p.m.", "1:02:03"
//   ordinal  "1st", "21st", "101st", and a suffix that does not fit ("1th")
//   decimal  "2.5", ".5", "-0.5", "1.5 million", "3 K"
//   cardinal "12", "1,234", "-5", "007", "12345"
namespace veve::grammars::en {

Fst money_token();
Fst measure_token();
// A measure in inches ("12 in"): "in" is also the preposition, so the grammar takes this token
// only where punctuation, the end of the text, "x" or "by" follows.
Fst inch_token();
Fst date_token();
Fst time_token();
Fst ordinal_token();
Fst decimal_token();
Fst cardinal_token();

}  // namespace veve::grammars::en
