#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/rescorer/VocabularyRescorer.h"

namespace aurivox::detail {

// The sliding-window recognizer's edits of its texts, kept apart so each rule is tested alone.

// Takes back a retracted word: for each candidate in order, the volatile text and then the
// confirmed text either equal it (emptied) or end with a space and it (both cut off). The
// first candidate that changes a text ends the search; false when none matched.
bool retractTrailingText(std::string& volatileText, std::string& confirmedText,
                         const std::vector<std::string>& candidates);

// Appends one stream frame per token: the frames when they number the tokens, else the first
// `tokenCount` of them and -1 for each one missing.
void appendFrameIndices(std::vector<int>& timestamps, const std::vector<int>& frames, std::size_t tokenCount);

// The window's last word as it reads after rescoring: the replacement word of the last applied
// replacement whose original word (lower-cased, punctuation and spaces trimmed) is the raw
// text's last word, else the rendered text's last word; none for a raw text without words.
std::optional<std::string> renderedLastWord(const std::string& rawText, const std::string& renderedText,
                                            const std::vector<VocabularyRescorer::RescoringResult>& replacements);

}  // namespace aurivox::detail
