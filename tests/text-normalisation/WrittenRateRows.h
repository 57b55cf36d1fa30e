#pragma once

#include "text-normalisation/WrittenMatrix.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

// The rows of the written-token matrix (WrittenMatrix.h) for rates, names joined to a number by a
// hyphen, and dates with an English month name in a sentence of another language, one generator
// for the languages that write them:
// - a quantity or an amount per unit, with a slash ("200 mg/day", "$3/kg", "10 €/mois", "1.5
//   L/100 km", "300円/kg"), said as the quantity, the language's word for "per" and the unit's
//   name for one or the word after the slash as written ("two hundred milligrams per day");
// - a name joined to a number by a hyphen ("COVID-19", "SARS-CoV-2", "F-16", "covid-19"), said as
//   the name, its parts apart, and the number ("SARS CoV dos");
// - an English month with its day, and its year after it or with the day before it ("January 5,
//   2024", "March 3rd", "5 January 2024"), drawn here and said by each language's own speller.
namespace veve::testing {

// A unit written before or after the slash, with its names for one and for more, and the unit
// word it says where its names are a family of the language's (WrittenLanguage::families; es
// "horas" for "h"), counted as the property counts them.
struct RateUnit {
    std::string written, one, many;
    std::string unit_word{};
};

// A money sign before or after the amount ("$" before, " €" after), and what more than one of
// it is said as. A word of money after the amount (" euros") leaves the amount a plain number,
// said as one is before any noun; a number of a year's shape is none drawn there (it may be read
// as a year before a noun).
struct RateMoney {
    std::string before, after, many;
    bool word = false;
};

struct RateSpeech {
    bool spaced = true;
    // A whole number before a unit of the rows, and before a money sign (none: as before a unit).
    std::function<std::string(int64_t)> counting;
    std::function<std::string(int64_t)> money_counting{};
    std::string per;                      // "per", "pro", "por", "par", "prati", "mai", "mei"
    std::vector<RateUnit> quantities;     // the units of a quantity before the slash
    std::vector<RateMoney> money;         // the signs of an amount before the slash
    std::vector<RateUnit> per_units;      // the units after the slash, said with their name for one
    std::vector<std::string> per_words;   // the words after the slash, said as written
    // Where a quantity may stand after the slash ("/100 km"), its units; none in writing without
    // spaces.
    std::vector<RateUnit> per_quantities{};
};

// The row "rate".
MatrixClass rate_row(RateSpeech speech);

// The row "counted rate": a number, a counted noun in the plural and a word of time after a slash
// ("2 tablets/day", "3 Mal/Woche"), said as the number, the noun, the word for "per" and the
// word of time as written.
struct CountedRateSpeech {
    std::function<std::string(int64_t)> counting;  // before the nouns (2 to 999)
    std::string per;
    std::vector<std::string> nouns;  // counted nouns, in the plural, of one gender
    std::vector<std::string> times;  // words of time
};
MatrixClass counted_rate_row(CountedRateSpeech speech);

// The row "round the clock": "24/7" or "24x7", said as its two numbers by `words`.
MatrixClass round_the_clock_row(std::function<std::string(int64_t)> words);

// The row "hyphened name", its numbers said by `words` (1 to 999).
MatrixClass hyphened_name_row(std::function<std::string(int64_t)> words);

// An English date as written: the month first, its day with or without an English ending, a comma
// or none before a year or no year; or the day first with a year.
struct EnglishDate {
    int day = 1, month = 1;
    std::optional<int> year;
    std::string written;
    std::string month_name;  // as written ("January")
};
EnglishDate draw_english_date(std::mt19937_64& random);

// Texts with a slash that is no rate keep their own reading, each between `before` and `after`:
// "and/or" and words joined by a slash, fractions, "N/A" and "A/C" after a number, paths; none
// says the word for "per".
std::vector<Neighbour> rate_neighbours(std::mt19937_64& random, int count, const std::string& before,
                                       const std::string& after, const std::string& per);

}  // namespace veve::testing
