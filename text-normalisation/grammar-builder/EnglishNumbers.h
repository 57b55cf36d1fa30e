#pragma once

#include "Rules.h"

// English number words as transducers from ASCII digit strings, compiled from the same tables
// the rule-based speller reads (tn/en/number_words.h), so both speak a number alike.
namespace veve::grammars::en {

enum class And { without, with };

// A digit string without leading zeros (or "0") below 1000^groups, to its cardinal words:
// groups of three joined by single spaces, each with its scale word, groups of zero left out.
// With And::with, "and" stands between "hundred" and the tens of the last group only
// ("one thousand one hundred and one"); without it, never.
Fst cardinal_words(And mode, int groups);
// The same for any digit string, leading zeros read as nothing ("007" is "seven", "000" is
// "zero").
Fst value_words(And mode, int groups);
// Each digit as its word, one space between ("zero seven").
Fst digit_words();
// Deletes the commas of a string of digits (and full stops, when points is true) that has commas
// between them only: never first, last or two in a row.
Fst without_commas(bool points);

}  // namespace veve::grammars::en
