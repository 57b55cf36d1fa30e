#pragma once

#include "tn/Gender.h"

#include <optional>
#include <string_view>

// The gender of a Spanish noun, for the number words before it ("treinta y un libros",
// "doscientas personas"). Debian has no Spanish word list that gives gender, so the gender
// comes from the noun's ending (-o and -aje, -or masculine; -a, -cion, -sion, -dad, -tad, -tud,
// -umbre, -triz feminine), with the nouns that do not follow their ending listed, and the words
// that are no nouns (para, toda, como, ..., and verbs in -mos and -aba) left unknown. Pure and
// thread-safe.
namespace veve::tn::es {

// The gender of the noun as written, in the singular or the plural, with or without accents and
// capitals; none for a word the rules do not know as a noun.
std::optional<Gender> noun_gender(std::string_view word);

// Whether the word may be a plural noun that a number before it counts: one of known gender,
// or any other word in -s that is none of the words standing after a number as something else
// ("clientes", "estudiantes", but not "todos", "pues", "tres" or "tienes").
bool may_count(std::string_view word);

// Whether the word may be a noun at all, singular or plural: of three letters or more and none of
// the words and verb forms that are no nouns ("porque", "llegaron").
bool may_be_a_noun(std::string_view word);

}  // namespace veve::tn::es
