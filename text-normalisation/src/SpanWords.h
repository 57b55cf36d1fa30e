#pragma once

#include "SpanPlace.h"
#include "TextWords.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace veve {

// A span of the sentence search as words, with the words around it: what the rules that decide
// whether a number may be read there look at. The span's words are its text split at white
// space; outside it the tokens are put back into their words, which stop at the span's edges (a
// mark such as "," is a word of its own there). All of them lower-cased, ASCII only or fully.
// Without a place the span is taken as a text of its own. The words around are read on first
// use only, as most spans are decided by their own words, from the text's words when they are
// given (in the casing asked), else from the place's tokens for this span alone; the words before
// it only as far as they are asked. Kept for one span, on one thread; the place and the text's
// words must outlive it.
class SpanWords {
public:
    using Casing = TextWords::Casing;
    // Fixed expressions, each as its lower-case words in order, and where each word stands in
    // them (which expression, which place).
    struct Expressions {
        std::vector<std::vector<std::string_view>> phrases;
        std::unordered_map<std::string_view, std::vector<std::pair<size_t, size_t>>> places;
    };

    SpanWords(std::string_view span, const SpanPlace* place, size_t words_before, size_t words_after, Casing casing,
              const TextWords* text_words = nullptr);

    // The expressions, each written with single spaces between its words, split into their words;
    // the views point into the phrases given.
    static Expressions split_expressions(std::span<const std::string_view> phrases);

    // The word at a position counted from the span's first word: negative positions are the words
    // before the span (the nearest at -1), positions from size() on the words after it; "" outside
    // the text or beyond the words kept.
    std::string_view word_at(ptrdiff_t at) const;
    const std::vector<std::string>& words() const { return words_; }
    const SpanPlace* place() const { return place_; }
    size_t size() const { return words_.size(); }
    // The words after the span that were kept, and whether the text goes on past them.
    size_t words_after() const {
        read_around();
        return after_.size();
    }
    bool more_after() const {
        read_around();
        return more_after_;
    }

    // Whether the word at the position is one of a fixed expression that stands there whole, with
    // no number going on right after it or, where `number_before` is given, right before it (each
    // tells a word that would carry a number on: "at one point five" is no "at one point", "twenty
    // first time" no "first time").
    bool in_fixed_expression(ptrdiff_t at, const Expressions& expressions, bool (*number_after)(std::string_view word),
                             bool (*number_before)(std::string_view word) = nullptr) const;

private:
    void find_text() const;  // the words around are read from, without reading any of them
    void read_around() const;  // the words after the span
    void read_before(size_t count) const;

    std::vector<std::string> words_;
    const SpanPlace* place_;
    size_t words_before_;
    size_t words_after_;
    Casing casing_;
    const TextWords* text_words_;
    mutable bool found_ = false;
    mutable bool read_ = false;
    mutable std::optional<TextWords> own_words_;    // the place's, where the text's are not given
    mutable std::vector<std::string_view> before_;  // the nearest first
    mutable std::vector<std::string_view> after_;   // the nearest first
    mutable bool more_after_ = false;
    mutable const TextWords* text_ = nullptr;  // the words read from, once find_text has run
    mutable size_t before_end_ = 0;            // the token after the last word read before the span
};

}  // namespace veve
