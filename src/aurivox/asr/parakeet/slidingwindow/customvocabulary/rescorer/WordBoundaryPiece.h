#pragma once

#include <string>
#include <string_view>

namespace aurivox {

// Whether a tokenizer piece begins a word: its first character is the word-boundary mark
// "▁" (U+2581) or a space.
bool isWordBoundary(std::string_view piece);

// The piece without that first character when it begins a word; otherwise unchanged.
std::string stripWordBoundaryPrefix(std::string_view piece);

}  // namespace aurivox
