#pragma once

#include <string>
#include <string_view>

namespace aurivox::detail {

// Joined vocabulary pieces with every word-boundary mark "▁" as one space (runs stay runs).
std::string spacesForMarks(std::string_view joinedPieces);

// Joined vocabulary pieces as text: every word-boundary mark "▁" becomes one space (runs stay
// runs), then spaces and tabs are trimmed at both ends; line breaks stay.
std::string textFromPieces(std::string_view joinedPieces);

}  // namespace aurivox::detail
