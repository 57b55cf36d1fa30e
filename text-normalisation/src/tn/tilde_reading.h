#pragma once

#include "tn/first_readings.h"

#include <string_view>

// The tilde written for "about" before a number ("~500", "~ 20", "~$5", "~3x"), said as the
// language's word for it and the number left to the classes, so that no voice says "tilde" or
// spells the digits after it. Between two numbers ("5~10") the tilde is a range's dash, which
// the ranges read. Pure and thread-safe.
namespace veve::tn::tilde_reading {

struct Language {
    std::string_view about;  // "about", "etwa", "environ", "yaku"
    bool unspaced = false;   // the words of the language touch the numbers in writing
};

void read(first_readings::Readings& readings, const Language& language);

}  // namespace veve::tn::tilde_reading
