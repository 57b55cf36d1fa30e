#pragma once

#include <string>
#include <string_view>

namespace aurivox::EnglishTextNormalizer {

// Written numbers of English text as words, before the text becomes phonemes: the grammar
// library's English normaliser, and where it changes nothing, normalize()'s cascade. Never fails;
// any thread.
std::string normalizeForFrontend(std::string_view text);

// The cascade alone: seven passes, each over the output of the one before: meridiem times,
// decades, decimals, ordinals, numbers with leading zeros, years and plain integers, each read
// by the say-as interpreter. No pass touches digits glued to a letter, a digit or a preceding
// ".", "," or ":", nor numbers followed by such a separator and a digit (1,000, 3,5 and 10:45
// stay as written). A reading that still holds digits leaves its match as written.
std::string normalize(std::string_view text);

}  // namespace aurivox::EnglishTextNormalizer
