#pragma once

#include "Rules.h"

// German number words as transducers from ASCII digit strings, compiled from the speller itself
// (tn/de/mod.h) so that both paths speak a number alike. Coverage: below 10^15.
namespace veve::grammars::de {

// Any digit string within the range, leading zeros read as nothing ("007" is "sieben", "000"
// "null").
Fst value_words();
// Each digit as its word, one space between ("null sieben").
Fst digit_words();

}  // namespace veve::grammars::de
