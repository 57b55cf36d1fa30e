#pragma once

#include "tn/SortedWords.h"

namespace veve::tn::fr {

// The nouns that are feminine only, lower case without accents (scripts/french-feminine-nouns),
// but for those in "-tion": these are feminine by their ending, and the few that are not are listed.
extern const SortedWords FEMININE_NOUNS;
extern const SortedWords NOT_FEMININE_TION_NOUNS;

}  // namespace veve::tn::fr
