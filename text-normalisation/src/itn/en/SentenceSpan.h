#pragma once

#include "SpanPlace.h"
#include "itn/en/SentenceWords.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veve::itn::en {

// A span of the English spoken-to-written sentence search seen with the words around it: the
// rules that decide whether the number classes may read the span where it stands. A one-span
// class reads its span alone; in running speech the same words are often plain words ("no one",
// "a second", "two cats and three dogs"), and only their neighbours tell.
//
// Words are compared lower-cased (ASCII): the span's words as the classes see them (its text
// split at white space), and outside it the tokens put back into their words, which stop at the
// span's edges; a mark such as "," is a word of its own there and never one of the words named
// below. Without a place the span is taken as a text of its own. Cheap to build (two words
// before the span and three after it are looked at, each at a cost bounded however long it is,
// given the words of the place's text, and only when a rule asks for them); kept for one span.
class SentenceSpan {
public:
    // `words` are those of the place's tokens; without them they are read for this span alone.
    SentenceSpan(std::string_view span, const SpanPlace* place, const SentenceWords* words = nullptr);

    // Whether a number may be read here at all. Every "and" of the span must stand between
    // "hundred" or a scale word (or "dollar", "dollars") and a number word, as in "one hundred
    // and five" and "five dollars and fifty cents"; every "a" must come before "hundred", a
    // scale word, "half" or "quarter" (or be the "a" of "a m"). No "one" of the span may be the
    // pronoun: after "no", "the", "this", "that", "each", "every", "any", "which", an ordinal,
    // "last", "next", "other", "another" or "only", unless "hundred", a scale word, their
    // ordinals ("thousandth") or "point" follows ("the one hundred days"); before "of",
    // "another", "at a time" or "by one", unless a tens word, "hundred", a scale word, "point" or
    // "and" after a scale word comes before it ("twenty one of them", "a hundred and one of
    // them"); and both of "one by one". The span does not begin with "o" or "oh", which before a number
    // is the interjection.
    bool may_hold_number() const;

    // Whether a clock time is meant. "X to Y" only when Y is an hour word ("one" to "twelve")
    // and X is "quarter", a count of minutes ("twenty minutes"), or one of the clock's own
    // "five", "ten", "twenty" and "twenty five"; with a time marker in the span (a m, p m, a
    // zone, o'clock, "in the morning") any X the time class reads. A bare count after "from" or
    // "between" begins a range, never a time ("from ten to six"). An hour and a single digit,
    // with or without "oh" between ("ten oh five", "four two"), only after "at", "by", "until",
    // "from" or "since", or right before a time marker. Every other span as the time class
    // reads it.
    bool means_time() const;

    // Whether the span is an hour and a single digit that its context makes a time ("until
    // eleven oh five"): the date class, which would read it as a year, is then not asked.
    bool is_clock_by_context() const;

    // Whether the span is the one word "second" meaning the unit: after "a", "one", "per",
    // "each", "every" or "this", or at the end of a sentence.
    bool second_is_unit() const;

    // Whether the span ends in "thousand" and holds no "point": a whole number of thousands,
    // which is written in digits ("ten thousand" is 10000, not 10 thousand).
    bool is_whole_thousands() const;

private:
    // The lower-cased word at a position counted from the span's first word: negative positions
    // are the words before the span, positions from its word count on the words after it; ""
    // outside the text.
    std::string_view word_at(ptrdiff_t at) const;
    bool is_pronoun_one(ptrdiff_t at) const;
    bool time_marker_follows() const;
    bool is_hour_and_digit() const;
    bool time_context() const;
    bool at_sentence_end() const;

    // The words around the span.
    struct Around {
        std::vector<std::string> before;  // the nearest first, at most two
        std::vector<std::string> after;   // the nearest first, at most three
        // Of the first word after the span, whether it holds an ASCII letter or digit, whether
        // it holds a sentence end, and whether it is the text's last word.
        bool next_has_letter_or_digit = false;
        bool next_has_sentence_end = false;
        bool last_word_follows = false;
    };
    const Around& around() const;

    std::vector<std::string> words_;  // the span's words
    const SpanPlace* place_;
    const SentenceWords* text_words_;
    mutable std::optional<Around> around_;  // read on first use
};

}  // namespace veve::itn::en
