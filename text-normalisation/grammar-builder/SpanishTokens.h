#pragma once

#include "Rules.h"

// The Spanish tokens besides names and numbers, each as the rule-based class of the same name
// reads its span (tn/es/), checked against it while the grammar is built.
//   money    "12,50 €", "1.250 EUR", "€5", "$3,99", "$5 millones"
//   date     "3 de marzo de 2024", "3 de marzo", "05/03/2024", "5-3-24", "1990s"
//   time     "17:30"
//   ordinal  "1.o", "3a", "2.as", "21o"
namespace veve::grammars::es {

Fst money_token();
Fst date_token();
Fst time_token();
Fst ordinal_token();

}  // namespace veve::grammars::es
