/*
 * Looks a word up in the fixed override table by linear search; an empty word finds nothing.
 */
#include "aurivox/tts/shared/EnglishInitialisms.h"

#include <algorithm>

namespace aurivox::EnglishInitialisms {

bool isLetterNameOverride(std::string_view word) {
    return std::find(letterNameOverrides.begin(), letterNameOverrides.end(), word) != letterNameOverrides.end();
}

}  // namespace aurivox::EnglishInitialisms
