#pragma once

#include "tn/first_readings.h"

#include <string_view>

// Lengths written with the foot and inch marks after a number: a height in feet and inches
// ("6'2\"", "5′11″", "6'2"), feet alone ("6'", "8′") and inches alone ("27\"", "12″"), read as
// words before any class reads the sentence, so that no mark is left for a voice to skip or
// spell. A straight mark is a foot's or an inch's only where it closes no quotation opened
// before it ("call at 6'" inside single quotation marks stays a quotation). Pure and
// thread-safe.
namespace veve::tn::height_reading {

struct Language {
    // Where a language says a height with one word between the two numbers ("six foot two"):
    // that word, and the numbers' words. Empty where feet and inches are each said with their
    // unit ("sechs fuss zwei zoll").
    std::string_view foot{};
    first_readings::Reader cardinal = nullptr;
    // A whole number of feet and of inches said with the unit ("six feet", "zwei zoll").
    first_readings::Reader feet = nullptr;
    first_readings::Reader inches = nullptr;
    // The words of the language touch the numbers in writing ("身高6'2\"").
    bool unspaced = false;
};

void read(first_readings::Readings& readings, const Language& language);

}  // namespace veve::tn::height_reading
