#pragma once

#include <array>
#include <string_view>

namespace aurivox::EnglishInitialisms {

// Words the English phonemizers always spell as their letters' names, before any lexicon
// lookup, so that "US" is not read as the pronoun. Compared exactly (case-sensitive).
inline constexpr std::array<std::string_view, 2> letterNameOverrides{"AI", "US"};

bool isLetterNameOverride(std::string_view word);

}  // namespace aurivox::EnglishInitialisms
