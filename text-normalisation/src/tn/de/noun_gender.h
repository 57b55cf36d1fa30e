#pragma once

#include "tn/Gender.h"

#include <optional>
#include <string_view>

// The gender of a German noun, for a one ("eine Tafel") and an ordinal ("sein zweites Auto")
// before it. Debian has no German word list that gives gender, so the genders come from a table
// of common nouns, the last part of a compound that is one of them ("Truthahnbrust": Brust) and
// the endings of each gender; any other noun counts as masculine. Pure and thread-safe.
namespace veve::tn::de {

// Whether the word as written (with or without capitals and umlauts) is a neuter noun.
bool is_neuter_noun(std::string_view word);

// The gender of a singular noun as written: from the table of common nouns, a compound's last
// part in it, and the endings of each gender ("-ung", "-heit", "-e" feminine; "-ling", "-ismus"
// masculine; "-chen", "-um" neuter); none for a plural or a word none of them gives.
std::optional<Gender> noun_gender(std::string_view word);

// Whether the noun is a plural: of the plural endings of its own ("-ungen", "-innen"), or a
// singular the lists or endings know with a plural ending ("Runden", "Tage", "Kinder", "Plätze").
bool is_plural_noun(std::string_view word);

}  // namespace veve::tn::de
