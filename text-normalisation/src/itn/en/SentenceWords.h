#pragma once

#include "Pretoken.h"

#include <cstddef>
#include <span>
#include <vector>

namespace veve::itn::en {

// The words the tokens of a text make, read once for the whole text so that the sentence rules
// can look at the words around any span at a cost that does not grow with the words' length (a
// run of marks is one word of as many tokens as marks). A word begins at the text's first token
// and at every token that carries a separator.
class SentenceWords {
public:
    explicit SentenceWords(std::span<const Pretoken> tokens);

    // The first token of the word that token `i` belongs to, and the token after its last.
    size_t word_begin(size_t i) const { return begin_[i]; }
    size_t word_end(size_t i) const { return end_[i]; }

    // Whether the tokens from `from` up to (not including) `to` hold an ASCII letter or digit,
    // and whether they hold a sentence end (".", "!", "?" or "…").
    bool has_letter_or_digit(size_t from, size_t to) const { return from < to && next_letter_or_digit_[from] < to; }
    bool has_sentence_end(size_t from, size_t to) const { return from < to && next_sentence_end_[from] < to; }

private:
    std::vector<size_t> begin_;
    std::vector<size_t> end_;
    // The first token at or after each one that holds such a character, or the token count.
    std::vector<size_t> next_letter_or_digit_;
    std::vector<size_t> next_sentence_end_;
};

}  // namespace veve::itn::en
