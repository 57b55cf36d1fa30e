#pragma once

#include "Rules.h"

// The French tokens besides names and numbers, each as the rule-based class of the same name
// reads its span (tn/fr/), checked against it while the grammar is built.
//   money    "12,50 €", "1.250 EUR", "€5", "$1,234.56", "$5 millions"
//   date     "1er mai 2024", "3 mars", "05/03/2024", "5-3-24", "1990s"
//   time     "17h30", "17h", "17:30"
//   ordinal  "1er", "1re", "2nd", "3e", "21eme"
namespace veve::grammars::fr {

Fst money_token();
Fst date_token();
Fst time_token();
Fst ordinal_token();

}  // namespace veve::grammars::fr
