#pragma once

#include "Rules.h"

// The German tokens besides names and numbers, each as the rule-based class of the same name
// reads its span (tn/de/), checked against it while the grammar is built.
//   money    "12,50 €", "1.250 EUR", "€5", "$3,99", "$5 millionen"
//   date     "3. maerz 2024", "05.03.2024", "5/3/24", "1990s"
//   time     "17:30", "17 Uhr", "17 Uhr 30"
//   ordinal  "3.", "21." (standing before a word on the same line)
namespace veve::grammars::de {

Fst money_token();
Fst date_token();
Fst time_token();
Fst ordinal_token();

}  // namespace veve::grammars::de
