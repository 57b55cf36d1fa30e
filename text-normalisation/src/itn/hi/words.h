#pragma once

#include "text.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The words of a text as the Hindi passes walk them: split at runs of Unicode white space, and
// rewritten piece by piece.
namespace veve::itn::hi {

struct SplitText {
    std::vector<std::string> owned;
    std::vector<std::string_view> words;  // views into owned, in order
};

SplitText split_words(std::string_view text);

// What a pass writes for the words from a position up to (not including) `end`.
struct Piece {
    std::string text;
    size_t end;
};

// The pass over the text's words: at each position `rewrite(words, at, pieces)` may give a piece
// for the words from there (it may also take back pieces already written for the words before);
// otherwise the word stays as it is. The pieces are joined by single spaces; a text without words
// comes back unchanged.
template <class Rewrite>
std::string rewrite_words(std::string_view text, Rewrite&& rewrite) {
    const SplitText split = split_words(text);
    const std::span<const std::string_view> words(split.words);
    if (words.empty()) return std::string(text);
    std::vector<std::string> pieces;
    pieces.reserve(words.size());
    for (size_t at = 0; at < words.size();) {
        if (std::optional<Piece> piece = rewrite(words, at, pieces)) {
            pieces.push_back(std::move(piece->text));
            at = piece->end;
        } else {
            pieces.emplace_back(words[at++]);
        }
    }
    return text::join_words(pieces);
}

}  // namespace veve::itn::hi
