#pragma once

#include <string>
#include <string_view>

namespace veve::tn {

// The word in lower case with the accents of Latin letters taken off ("Été" is "ete", "œuvre"
// "oeuvre"), as the Spanish and French spellers write words: a noun as written and a unit's name
// as spoken look up alike.
std::string plain_lower(std::string_view word);

}  // namespace veve::tn
