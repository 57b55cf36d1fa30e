/*
 * Two passes over the tokens fill four tables that the accessors read by index: a forward pass for
 * word beginnings, then a backward one for word ends and the nearest matching token to the right.
 */
#include "itn/en/SentenceWords.h"

#include "ascii.h"

#include <algorithm>
#include <string_view>

namespace veve::itn::en {

SentenceWords::SentenceWords(std::span<const Pretoken> tokens)
    : begin_(tokens.size()), end_(tokens.size()), next_letter_or_digit_(tokens.size()),
      next_sentence_end_(tokens.size()) {
    const size_t n = tokens.size();
    for (size_t i = 0; i < n; ++i)
        begin_[i] = i == 0 || !tokens[i].separator.empty() ? i : begin_[i - 1];
    size_t letter = n, end = n, stop = n;
    for (size_t i = n; i > 0; --i) {
        const std::string_view token = tokens[i - 1].text;
        // Stored before `end` moves at the bottom of the loop, so a word's first token still gets
        // the beginning of the next word.
        end_[i - 1] = end;
        if (std::any_of(token.begin(), token.end(), [](char c) { return ascii::is_alphanumeric(c); })) letter = i - 1;
        if (token.find_first_of(".!?") != std::string_view::npos || token.find("\u2026") != std::string_view::npos)
            stop = i - 1;
        next_letter_or_digit_[i - 1] = letter;
        next_sentence_end_[i - 1] = stop;
        if (begin_[i - 1] == i - 1) end = i - 1;
    }
}

}  // namespace veve::itn::en
