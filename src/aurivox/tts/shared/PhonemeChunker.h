#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace aurivox::PhonemeChunker {

// Characters after which a chunk may end: , . ; : ! ? … —
inline constexpr std::array<std::string_view, 8> defaultBoundaryPunctuation{",", ".", ";", ":",
                                                                            "!", "?", "\u2026", "\u2014"};

// Cuts a phoneme string into chunks of at most `maxLength` characters (grapheme clusters),
// each ending after the last white space or boundary character of its window (never at the
// window's first character), or, when there is none, cut hard inside a word. Chunks are trimmed
// of white space and line breaks; empty ones are dropped. Throws std::invalid_argument when
// `maxLength` is below 1. Stateless; any thread.
std::vector<std::string> chunk(std::string_view text, int maxLength,
                               std::span<const std::string_view> boundaryPunctuation = defaultBoundaryPunctuation);

}  // namespace aurivox::PhonemeChunker
