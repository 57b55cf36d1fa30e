#pragma once

#include "tn/first_readings.h"

// Unit symbols that are words of the language too ("in" inch and the preposition, Spanish "mi"
// mile and "my", the French unit letters before an apostrophe: "m'ont", "l'ont"): after a number,
// such a symbol is a unit only where the words after it make it one, and otherwise the word it
// also is, on both written-to-spoken paths ("5 in long", "12 in. wide", "3 in of rain" are
// measures; "4 in Vol. 2", "1850 in St. Louis", "1 in 3" are the preposition). A unit stands
// at the sentence's end, before a mark, before a word that only follows a measure ("of", "x",
// "per"), or before a word of size that ends its phrase ("12 in wide", "3 in long and 2 in
// deep"); its full stop is its own where the sentence goes on in lower case ("12 in. wide").
// Read before any class reads the rest of the sentence (tn/first_readings.h). Pure and
// thread-safe.
namespace veve::tn::unit_words {

struct Language {
    // The symbols as written ("in", "mi").
    first_readings::Words units{};
    first_readings::Reader measure = nullptr;   // a number and its unit ("12 in")
    first_readings::Reader cardinal = nullptr;  // a number alone ("2"): the unit's name after one read before
    // Lower case: the words after which a symbol is a unit ("of", "per", "x", "de").
    first_readings::Words after{};
    // Lower case: the words after which a symbol is a unit where a number follows ("by" of "5 in
    // by 3 in").
    first_readings::Words before_number{};
    // Lower case: words of size a measure stands before ("wide", "long", "deep"), a unit's where
    // their phrase ends after them: at a mark, at the sentence's end or before one of `joins`
    // ("5 in long and 2 in wide"); before a noun they are the noun's ("5 in high school").
    first_readings::Words sizes{};
    first_readings::Words joins{};
    // The unit symbols a word elides before an apostrophe ("m" of "m'ont"): such a word after a
    // number is the word as written, never the unit.
    first_readings::Words elided{};
};

void read(first_readings::Readings& readings, const Language& language);

// Whether the symbol of the word at `index` (one of the language's units, after a number) is a
// unit, told by the words after it as read() tells it.
bool reads_unit(const first_readings::Readings& readings, size_t index, const Language& language);

}  // namespace veve::tn::unit_words
