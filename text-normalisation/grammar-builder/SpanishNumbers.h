#pragma once

#include "Rules.h"

// Spanish number words as transducers from ASCII digit strings, compiled from the speller itself
// (tn/es/mod.h) so that both paths speak a number alike. Coverage: the spellable range, below
// 10^15.
namespace veve::grammars::es {

// Whether a final "uno" of the whole number is shortened, as measures speak it ("veintiun").
enum class Apocope { without, with };

// Any digit string within the range, leading zeros read as nothing ("007" is "siete", "000"
// "cero").
Fst value_words(Apocope apocope);
// Each digit as its word, one space between ("cero siete").
Fst digit_words();

}  // namespace veve::grammars::es
