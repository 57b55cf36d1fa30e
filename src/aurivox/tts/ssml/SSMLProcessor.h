#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "aurivox/tts/ssml/SSMLProcessingResult.h"

namespace aurivox::SSMLProcessor {

// The characters that belong to a word besides letters and numbers: ' ʼ ‛ ‵ ′.
inline constexpr std::array<char32_t, 5> phoneticApostropheCharacters{U'\u0027', U'\u02BC', U'\u201B', U'\u2035',
                                                                      U'\u2032'};

// Replaces every phoneme, sub and say-as element by plain text (its content, its alias, or the
// say-as reading of its content) and gives one override per phoneme element, whose word index
// counts the words before it in the returned text. Other markup stays as written. Never fails;
// any thread.
SSMLProcessingResult process(std::string_view text);

// The words that end before the UTF-8 offset `index`: runs of letters, numbers, the phonetic
// apostrophes and Emoji characters ("#" and "*" among them) followed, before the offset, by
// another character. A run still open at the offset does not count.
int countWordsBeforeIndex(std::string_view text, std::size_t index);

// The phoneme string trimmed of blanks and tabs, split at blanks (empty pieces dropped) when it
// holds one, else the whole trimmed string as one token (possibly empty).
std::vector<std::string> tokenizePhonemes(std::string_view phonemes);

}  // namespace aurivox::SSMLProcessor
