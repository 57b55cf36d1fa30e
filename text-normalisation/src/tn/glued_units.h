#pragma once

#include "tn/first_readings.h"

// Numbers written with their unit's symbol right after them ("100m", "9.58s", "2,5t"), and
// lengths of time written as a chain of such numbers ("3m 20s", "1h 5m 30s", "2h15"), read as
// the same numbers and units written apart, before any class reads the rest of a sentence
// (tn/first_readings.h), so that both written-to-spoken paths say them alike. Pure and
// thread-safe.
namespace veve::tn::first_readings {

struct GluedUnits {
    // The language's measure class: a number, a space and a unit of its table ("100 m").
    Reader measure = nullptr;
    // The language's time class; a word it reads ("14h30") is a clock time, not hours and minutes,
    // and so are hours with their minutes after one of `time_before` ("um 14h30"), read as "14:30".
    Reader time = nullptr;
    Words time_before{};
    // A multiple of ten with "s" and no decimal ("the 1990s", "in his 20s") is a decade, unless it
    // follows another length of time in a chain ("1min 20s"). In every language a year's four
    // digits so ("1990s") are one.
    bool decades = false;
    // The language's decimal sign; the other of "." and "," groups thousands ("1,000m", "2,5t").
    char decimal = '.';
};

// Each number whose unit symbol is glued to it, the symbol being the whole rest of the word (in
// writing without spaces, the run of Latin letters after it), said as `measure` says the two
// written apart: "100m" as "100 m". A symbol the table does not know ("100ms" where it has no
// "ms", "4K", "5G", "3D", "1st") leaves the word to the other classes, and so does a word the
// measure class reads as written ("5kg"). Hours alone with whole numbers ("47h", "bis 19h") are
// the sign readings' (tn/sign_readings.h), which tell a length of time from an hour of the clock.
// A lone capital letter ("12C", "4F", "200112L") is a seat's, a flat's or a code's more often than
// a unit's, and stays; so do single digits with "s" where two of them stand ("0s and 1s").
// Lengths of time in a chain, hours before minutes before seconds, each glued to its number and
// joined by spaces or written together ("3m 20s", "1h30m", "2h15"), are said unit by unit, "m"
// being minutes there ("three minutes twenty seconds").
void read_glued_units(Readings& readings, const GluedUnits& units, bool unspaced);

}  // namespace veve::tn::first_readings
