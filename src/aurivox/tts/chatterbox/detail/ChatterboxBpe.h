#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// What both Chatterbox tokenizers do with their vocabulary, added tokens and merges.
namespace aurivox::detail::ChatterboxBpe {

using AddedTokens = std::vector<std::pair<std::string, std::int64_t>>;

// Merges adjacent symbols while any pair "<left> <right>" has a rank: each pass merges the one
// pair of lowest rank, the leftmost of equal ranks. Quadratic in the piece's length, which the
// pre-tokenising split keeps short.
void merge(std::vector<std::string>& symbols, const std::unordered_map<std::string, std::int64_t>& ranks);

// Orders added tokens by their length in user-perceived characters, longest first, equal lengths
// in their given order; returns each token's length in that order.
std::vector<std::size_t> sortLongestFirst(AddedTokens& tokens);

// Walks the text character by character (user-perceived characters); where `startsHere` holds for
// the character, tries the added tokens in their order: one matches when as many characters as it
// has equal it under canonical equivalence. Hands the text between matches (never empty) to
// `onText` and each matched token's id to `onAdded`, in text order. `lengths` are the tokens'
// lengths in characters.
void splitAddedTokens(std::string_view text, const AddedTokens& tokens, const std::vector<std::size_t>& lengths,
                      const std::function<bool(std::string_view character)>& startsHere,
                      const std::function<void(std::string_view)>& onText,
                      const std::function<void(std::int64_t)>& onAdded);

// Every vocabulary id, then every added-token id, must lie in 0 ..< rows; the first outside throws
// ChatterboxError::malformedAsset "<prefix>vocab id <id> for '<token>' outside 0..<rows" (or
// "<prefix>added-token id ...").
void validateIds(std::string_view prefix, const std::unordered_map<std::string, std::int64_t>& vocab,
                 const AddedTokens& addedTokens, std::int64_t rows);

}  // namespace aurivox::detail::ChatterboxBpe
