#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// The merge loop both Chatterbox tokenizers run over one piece.
namespace aurivox::detail::ChatterboxBpe {

// Merges adjacent symbols while any pair "<left> <right>" has a rank: each pass merges the one
// pair of lowest rank, the leftmost of equal ranks. Quadratic in the piece's length, which the
// pre-tokenising split keeps short.
void merge(std::vector<std::string>& symbols, const std::unordered_map<std::string, std::int64_t>& ranks);

}  // namespace aurivox::detail::ChatterboxBpe
