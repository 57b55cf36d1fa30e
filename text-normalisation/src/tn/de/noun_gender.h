#pragma once

#include <string_view>

// Whether a German noun is neuter, for an ordinal after "ein", "sein", "mein" and the like
// ("sein zweites Auto", but "sein zweiter Versuch"). Debian has no German word list that gives
// gender, so the neuter nouns are those of a neuter ending (-chen, -lein, -ment, -um, -tum) and a
// list of common neuter nouns; any other noun counts as masculine. Pure and thread-safe.
namespace veve::tn::de {

// Whether the word as written (with or without capitals and umlauts) is a neuter noun.
bool is_neuter_noun(std::string_view word);

}  // namespace veve::tn::de
