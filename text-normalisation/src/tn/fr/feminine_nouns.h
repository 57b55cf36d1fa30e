#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>

namespace veve::tn::fr {

// The nouns that are feminine only, lower case without accents, sorted (scripts/french-feminine-nouns),
// but for those in "-tion": these are feminine by their ending, and the few that are not are listed.
extern const std::string_view FEMININE_NOUNS[];
extern const size_t FEMININE_NOUN_COUNT;
extern const std::string_view NOT_FEMININE_TION_NOUNS[];
extern const size_t NOT_FEMININE_TION_NOUN_COUNT;

}  // namespace veve::tn::fr
