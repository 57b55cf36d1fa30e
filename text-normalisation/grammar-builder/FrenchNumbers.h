#pragma once

#include "Rules.h"

// French number words as transducers from ASCII digit strings, compiled from the speller itself
// (tn/fr/mod.h) so that both paths speak a number alike. Coverage: every value below 10^18 (the
// trillions are left to the rule-based classes).
namespace veve::grammars::fr {

// Any digit string within the range, leading zeros read as nothing ("007" is "sept", "000"
// "zero").
Fst value_words();
// Each digit as its word, one space between ("zero sept").
Fst digit_words();

}  // namespace veve::grammars::fr
