#pragma once

#include <string>
#include <string_view>

namespace aurivox::detail {

// Joined vocabulary pieces as text: every word-boundary mark "▁" becomes one space (runs stay
// runs), then spaces and tabs are trimmed at both ends; line breaks stay.
std::string textFromPieces(std::string_view joinedPieces);

}  // namespace aurivox::detail
