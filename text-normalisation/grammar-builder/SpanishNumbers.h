#pragma once

#include "Rules.h"

// Spanish number words as transducers from ASCII digit strings, compiled from the speller itself
// (tn/es/mod.h) so that both paths speak a number alike. Coverage: the spellable range, that is
// below 10^9 and from 10^12 to 10^15 - 1 with no digit in the 10^9 group.
namespace veve::grammars::es {

// Whether a final "uno" of the whole number is shortened, as measures speak it ("veintiun").
enum class Apocope { without, with };

// Any digit string within the range, leading zeros read as nothing ("007" is "siete", "000"
// "cero").
Fst value_words(Apocope apocope);
// Each digit as its word, one space between ("cero siete").
Fst digit_words();

}  // namespace veve::grammars::es
