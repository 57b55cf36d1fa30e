#pragma once

#include "EuropeanTokens.h"
#include "Rules.h"

#include <vector>

// The French tokens besides names and numbers, each as the rule-based class of the same name
// reads its span (tn/fr/), checked against it while the grammar is built.
//   money    "12,50 €", "1.250 EUR", "€5", "$1,234.56", "$5 millions"
//   date     "1er mai 2024", "3 mars", "05/03/2024", "5-3-24", "1990s"
//   time     "17h30", "17h", "17:30"
//   ordinal  "1er", "1re", "2nd", "3e", "21eme"
namespace veve::grammars::fr {

// The speakers of the numbers in the tokens' words.
struct Speakers {
    NumberSpeaker cardinal;  // "21": "vingt et un"
    NumberSpeaker digits;    // one by one
    NumberSpeaker ordinal;   // from three on: "21": "vingt et unieme"
    Fst words;               // spoken_words of them all
};
Speakers speakers();
std::vector<const NumberSpeaker*> all_of(const Speakers& speakers);

Fst money_token(const Speakers& speakers);
Fst date_token(const Speakers& speakers);
Fst time_token(const Speakers& speakers);
Fst ordinal_token(const Speakers& speakers);

}  // namespace veve::grammars::fr
