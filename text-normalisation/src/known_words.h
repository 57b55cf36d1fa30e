#pragma once

#include "Language.h"

#include <span>
#include <string_view>

namespace veve {

// The words that the spoken-to-written classes of a closed vocabulary spell in their sources, per
// language, lower-cased, each also without its accents and without trailing s's; sorted. Written
// at build time by tools/known_words.py from the sources of every such class. Empty for a
// language without them (Hindi, Japanese, Chinese).
std::span<const std::string_view> known_words(Language language);

}  // namespace veve
