#pragma once

#include "tn/first_readings.h"

#include <string_view>

// A quantity or an amount per unit, written with a slash before the unit ("200 mg/day", "$3/kg",
// "5 km/h", "€2/Stück", "10 €/mois", "1.5 L/100 km", "300円/kg"): the quantity or amount as its
// class reads it, the language's word for "per", and the unit after the slash: a unit symbol by
// its name for one ("kilogram"), a quantity with its unit as the measure class reads it ("one
// hundred kilometers"), or a word as written ("day", "Stück"). Read before any class reads the
// rest of the sentence (tn/first_readings.h), so that both written-to-spoken paths say it alike.
// A number with a word of money before the slash ("3 euros/kg") or a counted noun before a word of
// time ("2 tablets/day", "3回/週") is a rate too: the number and its word are read by the classes
// as they stand, the slash and what follows said as "per" and the unit. A slash with no quantity
// or amount before it ("and/or", "he/she", "3/4", "km/h" alone, a path) is left to the other
// readings. Pure and thread-safe.
namespace veve::tn::rate_reading {

struct Language {
    std::string_view per;              // "per", "pro", "por", "par", "prati", "mai", "mei"
    first_readings::Reader measure;    // a number and its unit ("200 mg", "100km")
    first_readings::Reader money;      // an amount and its sign ("$3", "10 €")
    first_readings::Reader unit;       // a unit symbol alone: its name for one ("kg": "kilogram")
    // In writing without spaces, the words of the language a rate may be per, said as written
    // after the word for "per" ("日", "天", "人"); a unit symbol after the slash is read as above.
    first_readings::Words counted{};
    bool unspaced = false;
    // Lower case: the words of money a number stands before ("euros", "Euro", "dólares", "ユーロ"),
    // which a rate may be per any unit or word after the slash ("3 euros/kg", "10 Euro/Stunde").
    first_readings::Words currency_words{};
    // Lower case: the words of time any counted noun may be per ("2 tablets/day", "3 Mal/Woche",
    // "3回/週"), each said as written, or by its name where it is a unit symbol ("min").
    first_readings::Words time_words{};
    // In writing without spaces, the words of a number before a word of money in Latin letters
    // glued to it ("3yuan/kg", "3.5yuan/kg"); none where the language writes none so.
    first_readings::Reader number = nullptr;
};

// The rates of the sentence, read as their words.
void read(first_readings::Readings& readings, const Language& language);

}  // namespace veve::tn::rate_reading
