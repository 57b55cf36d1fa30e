#pragma once

#include <string_view>

// Whether a French noun is feminine, for the number words before it ("une voiture", "vingt et
// une filles"): from the feminine nouns of Debian's hunspell-fr-comprehensive dictionary
// (feminine_nouns.h). A noun both masculine and feminine there, or unknown, counts as
// masculine, the form numbers take by default. Pure and thread-safe.
namespace veve::tn::fr {

// Whether the word as written, in the singular or the plural (a final "s" or "x"), with or
// without accents and capitals, is a feminine noun.
bool is_feminine_noun(std::string_view word);

}  // namespace veve::tn::fr
