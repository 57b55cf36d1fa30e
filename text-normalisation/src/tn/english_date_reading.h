#pragma once

#include "tn/first_readings.h"

// Dates written with an English month name in a sentence of another language ("El informe de
// January 5, 2024", "vom March 3rd, 2020", "du 5 January 2024"): the month and its day, with the
// year after them where one stands, read by the language's date class (which reads an English
// month first) before any class reads the rest of the sentence (tn/first_readings.h), so that
// both written-to-spoken paths say them alike; a day before the month is read only with its
// year. Pure and thread-safe.
namespace veve::tn::english_date_reading {

void read(first_readings::Readings& readings, first_readings::Reader date);

}  // namespace veve::tn::english_date_reading
