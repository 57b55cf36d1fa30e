#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace veve {

// Which tokens of the sentence search may stand in a span that a class of one language's closed
// vocabularies reads, from the words those classes spell (known_words.h). A class compares the
// span's words, and parts of them, with its own words, also after cutting endings off, so a token
// of letters that is none of those words, holds none of them and is part of none of them is never
// in a span such a class reads. Only such tokens are refused: a token holding any other
// character (a digit, a mark) and a lone letter may always stand. Pure and thread-safe.
class KnownTokens {
public:
    explicit KnownTokens(std::span<const std::string_view> words);

    // Whether the token may stand there: it is not all letters, or it is one letter, or
    // lower-cased it is one of the words, or, of three bytes or more, it holds one of the words
    // of three bytes or more or one of those holds it.
    bool may_stand(std::string_view token) const;

private:
    // Whether a word of three bytes or more begins at some byte of the text.
    bool holds_word(std::string_view text) const;

    std::unordered_set<std::string_view> words_;
    std::unordered_set<std::string> parts_;  // every piece of three bytes or more of a word, on scalar bounds
    // The words of three bytes or more as a tree of their bytes: each node's steps (byte, node)
    // sorted by byte, and whether a word ends there.
    struct Node {
        std::vector<std::pair<char, uint32_t>> steps;
        bool ends = false;
    };
    std::vector<Node> tree_;
};

}  // namespace veve
