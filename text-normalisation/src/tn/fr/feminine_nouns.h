#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>

namespace veve::tn::fr {

// The nouns that are feminine only, lower case without accents, sorted (scripts/french-feminine-nouns).
extern const std::string_view FEMININE_NOUNS[];
extern const size_t FEMININE_NOUN_COUNT;

}  // namespace veve::tn::fr
