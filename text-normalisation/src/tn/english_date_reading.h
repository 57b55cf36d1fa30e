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

// A day and an English month after it, written out or short ("on 20 November.", "on 20 Nov."),
// whose full stop ends the sentence (the last word, or one before a word that does not go on in
// lower case), read by the English date class without that stop, with "the" before the day
// where it stands: the class would read the stop with the month, and the sentence's end would be
// lost.
void read_days_and_months_at_end(first_readings::Readings& readings, first_readings::Reader date);

}  // namespace veve::tn::english_date_reading
