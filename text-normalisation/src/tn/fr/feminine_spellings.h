#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>

namespace veve::tn::fr {

// The feminine-only nouns that FEMININE_NOUNS leaves out because a masculine noun has the same
// key once the accents are gone ("lettre" and "lettré"), lower case as written, accents and all,
// sorted (scripts/french-feminine-nouns --spellings).
extern const std::string_view FEMININE_SPELLINGS[];
extern const size_t FEMININE_SPELLING_COUNT;

}  // namespace veve::tn::fr
