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
// A digit string as a whole amount of money is said: the groups above the last without "and",
// then "and" before the last group when it is below a hundred ("one thousand and five"), else
// the last group with its own "and" ("one thousand two hundred and fifty"). Leading zeros are
// read as nothing; "0" is "zero".
Fst amount_words(int groups);
// Each digit as its word, one space between ("zero seven").
Fst digit_words();
// Four digits as the year they write is said ("1984" is "nineteen eighty four"), by the date
// class's own year speller.
Fst year_words();
// A decade without its "s" ("1980", "80") as the date class says it ("nineteen eighties").
Fst decade_words();
// A day of one or two digits, 1 to 31, as the date class says it ("twenty first").
Fst day_words();
// Hours (0 to 23) and minutes (0 to 59) of one or two digits each, "h:mm", as the time class says
// them: "ten thirty", "nine oh five", and for a whole hour "ten o'clock" with `oclock`, else
// "ten".
Fst clock_words(bool oclock);
// A digit string as the ordinal class says the number: the cardinal words without "and", the
// last one ordinal ("one hundred twenty first").
Fst ordinal_words(int groups);
// Deletes the commas of a string of digits (and full stops, when points is true) that has commas
// between them only: never first, last or two in a row.
Fst without_commas(bool points);

}  // namespace veve::grammars::en
