#pragma once

#include "text-normalisation/WrittenMatrix.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The rows of the written-token matrix (WrittenMatrix.h) for numbers joined by colons that are a
// ratio or a score and for house numbers, one generator for the languages that write them:
// - numbers no clock shows ("3:1", "45:75", "1:50000", "1:25.000", "1:2:3") said as a ratio with
//   the language's word between them ("three to one", "drei zu eins", "san bi yi"), and a clock's
//   shape ("16:10") after or before a word of a ratio ("aspect ratio 16:10", "a 1:10 mix");
// - a number with one letter glued after it ("12a", "3B"), said as the number and the letter as
//   written ("zwoelf a");
// - English postal codes and codes of capitals and digits ("NW1 6XE", "SW1A 1AA", "M1", "CO2"),
//   said as the letters as written and the numbers ("NW one six XE").
namespace veve::testing {

struct RatioSpeech {
    bool spaced = true;
    std::function<std::string(int64_t)> words;  // a number standing alone
    std::string to;                              // the word between the numbers; empty for none
    // Words of a ratio drawn right before and right after a clock's shape, as they stand in the
    // sentence (written without spaces: glued to the numbers, "比例为", "の比率").
    std::vector<std::string> before, after;
    // The mark grouping a scale's thousands ("1:25.000"), or none where none is drawn.
    std::string thousands{};
};
MatrixClass ratio_row(RatioSpeech speech);

// A house number's letters, lower case and capital, drawn after one to three digits, and the
// words drawn before it (a street's name or its word for a number).
struct HouseSpeech {
    std::function<std::string(int64_t)> words;
    std::string letters;
    std::vector<std::string> before;
    int largest = 999;  // English reads a code's number of three digits digit by digit ("221B")
};
MatrixClass house_number_row(HouseSpeech speech);

// English postal codes, their outward part alone and with its inward part, and codes of capitals
// with a last digit ("CO2", "Q1", "A0"); `digits` says a zero.
MatrixClass english_postcode_row(std::function<std::string(int64_t)> words);

}  // namespace veve::testing
