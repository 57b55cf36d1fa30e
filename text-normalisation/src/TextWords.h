#pragma once

#include "Pretoken.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace veve {

// The words the tokens of a text make, lower-cased once for the whole text, so that the rules
// that look at the words around a span read any of them at a cost that does not grow with the
// word's length (a run of marks is one word of as many tokens as marks). A word begins at the
// text's first token and at every token that carries a separator. Each token is lower-cased on
// its own, ASCII only or fully, and the tokens' lower-cased texts stand one after another.
class TextWords {
public:
    enum class Casing { ascii, unicode };

    TextWords(std::span<const Pretoken> tokens, Casing casing);

    Casing casing() const { return casing_; }
    size_t tokens() const { return begin_.size(); }
    // The first token of the word that token `i` belongs to, and the token after its last.
    size_t word_begin(size_t i) const { return begin_[i]; }
    size_t word_end(size_t i) const { return end_[i]; }
    // The lower-cased tokens from `begin` up to (not including) `end`, put together.
    std::string_view text(size_t begin, size_t end) const {
        return std::string_view(lowered_).substr(offset_[begin], offset_[end] - offset_[begin]);
    }

private:
    Casing casing_;
    std::string lowered_;
    std::vector<size_t> offset_;  // where each token's lower-cased text begins, then the end
    std::vector<size_t> begin_;
    std::vector<size_t> end_;
};

}  // namespace veve
