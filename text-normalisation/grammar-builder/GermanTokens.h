#pragma once

#include "EuropeanTokens.h"
#include "Rules.h"

#include <vector>

// The German tokens besides names and numbers, each as the rule-based class of the same name
// reads its span (tn/de/), checked against it while the grammar is built.
//   money    "12,50 €", "1.250 EUR", "€5", "$3,99", "$5 millionen"
//   date     "3. maerz 2024", "05.03.2024", "5/3/24", "1990s"
//   time     "17:30", "17 Uhr", "17 Uhr 30"
//   ordinal  "3.", "21." (standing before a word on the same line)
namespace veve::grammars::de {

// The speakers of the numbers in the tokens' words.
struct Speakers {
    NumberSpeaker cardinal;  // "1250": "eintausendzweihundertfuenfzig"
    NumberSpeaker digits;    // one by one
    NumberSpeaker year;      // as the date class says the year
    NumberSpeaker ordinal;   // "21": "einundzwanzigste"
    Fst words;               // spoken_words of them all
};
Speakers speakers();
std::vector<const NumberSpeaker*> all_of(const Speakers& speakers);

Fst money_token(const Speakers& speakers);
Fst date_token(const Speakers& speakers);
Fst time_token(const Speakers& speakers);
Fst ordinal_token(const Speakers& speakers);

}  // namespace veve::grammars::de
