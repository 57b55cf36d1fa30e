#pragma once

#include "tn/number_blanks.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// How the German, Spanish, French and Japanese cardinal classes read a written whole number: an
// optional minus, then digits with the language's separators, spaces and no-break spaces among
// them, all dropped; any other character, or no digit at all, is no cardinal. Each language
// brings its words.
namespace veve::tn::cardinal_reading {

struct CardinalWords {
    std::string_view separators;  // the characters that group digits besides the blanks: ".", ",."
    // The blanks that must group thousands where they stand between digits ("2 3" is two numbers,
    // not twenty-three); none: blanks may stand anywhere.
    const number_blanks::Blanks* grouping;
    std::string_view minus;              // the word of the sign with its space: "minus "
    std::string (*words)(int64_t);       // the words of a whole number
    bool (*has_words)(int64_t);          // none: every number has words
    // Whether a full stop groups thousands only (German): a first group of one to three digits,
    // then groups of exactly three ("1.000", "12.500.000"); "2.1" and "12.5" are no cardinals.
    bool full_stops_group = false;
    // Whether blanks may group digits the Indian way too ("10 00 000"), besides by thousands.
    bool indian_groups = false;
    // The decimal mark where it is one of the separators: blanks group the whole part of a number
    // with one ("1 000,5"), which is then a decimal, no cardinal.
    char decimal_mark = '\0';
};

std::optional<std::string> parse(std::string_view span, const CardinalWords& words);

}  // namespace veve::tn::cardinal_reading
