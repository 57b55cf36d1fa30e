#pragma once

#include "EuropeanTokens.h"
#include "Rules.h"

#include <vector>

// The Spanish tokens besides names and numbers, each as the rule-based class of the same name
// reads its span (tn/es/), checked against it while the grammar is built.
//   money    "12,50 €", "1.250 EUR", "€5", "$3,99", "$5 millones"
//   date     "3 de marzo de 2024", "3 de marzo", "05/03/2024", "5-3-24", "1990s"
//   time     "17:30"
//   ordinal  "1.o", "3a", "2.as", "21o"
namespace veve::grammars::es {

// The speakers of the numbers in the tokens' words.
struct Speakers {
    NumberSpeaker cardinal;  // "21": "veintiuno"
    NumberSpeaker apocope;   // "21": "veintiun", as money and measures say it
    NumberSpeaker digits;    // one by one
    Fst words;               // spoken_words of them all
};
Speakers speakers();
std::vector<const NumberSpeaker*> all_of(const Speakers& speakers);

Fst money_token(const Speakers& speakers);
Fst date_token(const Speakers& speakers);
Fst time_token(const Speakers& speakers);
Fst ordinal_token(const Speakers& speakers);

}  // namespace veve::grammars::es
