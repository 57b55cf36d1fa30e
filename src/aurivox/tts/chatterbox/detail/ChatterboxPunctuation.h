#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>

// The punctuation clean-up both Chatterbox tokenizers apply before encoding, with each engine's
// own replacements and accepted final marks.
namespace aurivox::detail::ChatterboxPunctuation {

using Replacement = std::pair<std::string_view, std::string_view>;

// An empty text becomes "You need to add some text for me to talk.". Otherwise: a lower-case
// first character is upper-cased (looked at before white space collapses), white space runs
// collapse to single spaces and disappear at both ends, `replacements` apply in order over the
// whole text, trailing spaces go, and "." is appended unless the text is empty or its last
// character is one of `finalMarks`.
std::string normalize(std::string_view text, std::span<const Replacement> replacements,
                      std::span<const std::string_view> finalMarks);

}  // namespace aurivox::detail::ChatterboxPunctuation
