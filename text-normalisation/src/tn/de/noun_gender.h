#pragma once

#include "tn/Gender.h"

#include <optional>
#include <string_view>

// Whether a German noun is neuter, for an ordinal after "ein", "sein", "mein" and the like
// ("sein zweites Auto", but "sein zweiter Versuch"). Debian has no German word list that gives
// gender, so the genders come from hand-made lists and endings; the neuter nouns are those of a neuter ending (-chen, -lein, -ment, -um, -tum) and a
// list of common neuter nouns; any other noun counts as masculine. Pure and thread-safe.
namespace veve::tn::de {

// Whether the word as written (with or without capitals and umlauts) is a neuter noun.
bool is_neuter_noun(std::string_view word);

// The gender of a singular noun as written: from lists of common nouns and from the endings of
// each gender ("-ung", "-heit", "-e" feminine; "-ling", "-ismus" masculine; "-chen", "-um"
// neuter); none for a plural or a word no list or ending gives.
std::optional<Gender> noun_gender(std::string_view word);

// Whether the noun is a plural: of the plural endings of its own ("-ungen", "-innen"), or a
// singular the lists or endings know with a plural ending ("Runden", "Tage", "Kinder", "Plätze").
bool is_plural_noun(std::string_view word);

}  // namespace veve::tn::de
