#pragma once

#include "Pretoken.h"
#include "SpanPlace.h"
#include "SpanWords.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

namespace veve::itn::en {

// A span of the English spoken-to-written sentence search seen with the words around it: the
// rules that decide whether the number classes may read the span where it stands. A one-span
// class reads its span alone; in running speech the same words are often plain words ("no one",
// "a second", "at first glance", "two cats and three dogs"), and only their neighbours tell.
//
// Words are compared lower-cased (ASCII): the span's words as the classes see them (its text
// split at white space), and outside it the tokens put back into their words, which stop at the
// span's edges; a mark such as "," is a word of its own there and never one of the words named
// below. Without a place the span is taken as a text of its own. Cheap to build (seven words
// before the span and five after it are looked at, read from the text's words when they are
// given); kept for one span. The word lists named below are the data of itn/en/phrases.h.
class SentenceSpan {
public:
    // `fixed_words`, where given, is fixed_expression_words of the place's text.
    SentenceSpan(std::string_view span, const SpanPlace* place, const TextWords* words = nullptr,
                 const std::vector<bool>* fixed_words = nullptr);

    // For each token of a text that begins a number or ordinal word, whether that word stands in a
    // fixed expression whole (as may_hold_number asks it), read once for the text: a span whose
    // words are the text's own then looks its words up instead of reading the expressions again.
    static std::vector<bool> fixed_expression_words(const std::vector<Pretoken>& tokens, const TextWords& words);
    // For each token of a text, whether it is an article "a" that is the "one" of the number after
    // it: a word of its own right before "hundred", "thousand", "million", "billion", "trillion"
    // or "dozen" ("a hundred guests" is 100 guests, "a dozen eggs" 1 dozen eggs). Not where that
    // word stands in a fixed expression ("thanks a million", "a thousand apologies"), nor after
    // "half", a number, a unit or a quantity, where "a" says "each" ("five dollars a dozen").
    // `fixed_words` is fixed_expression_words of the text.
    static std::vector<bool> articles_of_numbers(const std::vector<Pretoken>& tokens, const TextWords& words,
                                                 const std::vector<bool>& fixed_words);
    SentenceSpan(const SentenceSpan&) = delete;
    SentenceSpan& operator=(const SentenceSpan&) = delete;

    // Whether a number may be read here at all. Not where:
    // - an "and" does not stand between "hundred" or a scale word (or "dollar", "dollars") and a
    //   number word, as in "one hundred and five" and "five dollars and fifty cents"; or where it
    //   follows a scale word but the numbers on both sides make no one well-formed number, or the
    //   span ends inside the number after it: then "and" joins two numbers ("between one hundred
    //   and two hundred", "a thousand and two thousand");
    // - an "a" comes before anything but "hundred", a scale word, "half" or "quarter" (or is the
    //   "a" of "a m"), or the span begins with "a" ("a million" keeps its article: the number is
    //   read after it), but for "a quarter past" and "a quarter to";
    // - a "one" is the pronoun (is_pronoun_one);
    // - a number, ordinal or fraction word is part of a fixed expression standing whole around it
    //   ("at first glance", "one of these days", "two heads are better than one", "dressed to the
    //   nines"), unless a number word, a unit or a quantity goes on after the expression ("at one
    //   point five", "take five minutes");
    // - "one or two" stands before a plural noun ("one or two questions": a few);
    // - "one day", "one morning", "one summer" and their like begin a clause at the start of a
    //   sentence or after "and", "but", "then" ("one day she will see it", "one night we went
    //   out");
    // - "one" and one digit word after it are all the digit words there (is_one_before_digit),
    //   but for a count before a compound measure ("one nine day breaks");
    // - the span begins with "o" or "oh", the interjection before a number, unless the span is a
    //   digit string of three digit words or more, not all of them "oh" ("oh oh four two");
    // - a run of digit words begins with a zero ("zero zero seven", "oh four") and the span holds
    //   more than that digit string: its value would lose the leading zeros.
    bool may_hold_number() const;

    // Whether a clock time is meant. A pair of numbers "H M" (an hour from one to twenty three and
    // its minutes, "ten thirty", "sixteen oh five", with or without a marker) is a time only where
    // the words say time (clock_context). "X to Y", with Y an hour word ("one" to "twelve"), is a
    // time only when X is "quarter" or a count of minutes ("twenty minutes"), or when X is one of
    // the clock's own counts ("five", "ten", "twenty", "twenty five") and the words around say
    // time: a time context word before it ("at", "by", "until", "since", "before", "after",
    // "it's") or a time marker after it or in the span (a m, p m, a zone, o'clock, "tonight", "in
    // the morning"). A count after "from" or "between" begins a range, never a time ("from ten to
    // six"), and so does any "X to Y" followed by a unit, money or a span of time ("five to ten
    // minutes", "by five to ten percent"). Everywhere else "X to Y" is a range. "M past H" is a
    // time unless a count or a price goes with it. Every other span as the time class reads it.
    bool means_time() const;

    // Whether the span is a pair of numbers that its context makes a clock time ("until eleven oh
    // five", "at twelve thirty"): the date classes, which would read it as a year, are then not
    // asked.
    bool is_clock_by_context() const;

    // Whether a year of two groups may be read from the span: one that begins with "ten",
    // "eleven" or "twelve" only after "in", "year" or "circa" ("in ten sixty six" is 1066), any
    // other ("twenty twenty") wherever it stands.
    bool year_said_before() const;

    // Whether the span is a pair of numbers that the words around price: "costs nine fifty",
    // "fourteen seventy five each" (an amount, never a clock time or one number).
    bool is_amount_pair() const;

    // Whether the span is number words only and a number, a unit or a quantity word ("years",
    // "dollars") follows it: its numbers count that, and are no year ("eleven twelve years old").
    bool before_quantity() const { return numbers_only() && quantity_follows(); }

    // Whether a street word follows the span, with at most two names between ("four eighteen
    // oak avenue"): its numbers are a house number.
    bool before_street() const;

    // Whether the span is a word that names a mark used as a noun, after an article or a
    // determiner ("a period of time", "on the dot", "put a comma here"): a word, no mark.
    bool names_a_mark() const;

    // Whether the span is numbers that stand for a house number or a code, read group by group
    // ("four twelve" is 412): before a street word (before_street), after a word that takes a
    // code ("room four twelve", "flight two oh four"), or one letter and numbers after a word
    // ("the thinkpad t four eighty" is t480, "flight b two oh four" b204); never before a unit or
    // a quantity, nor a letter between numbers ("two x four").
    bool is_code_number() const;

    // Whether the span ends in a singular noun or unit and a plural noun follows it right after
    // ("two five minute breaks"): its numbers may be a count and a compound measure.
    bool is_count_before_measure() const;

    // Whether an ordinal of the span ranks something: always for an ordinal of several words
    // ("twenty first"). A lone ordinal word ("first", "second", "tenth") only where it modifies
    // the word after it ("the second floor", "the third one"), or begins or ends a range or list
    // of ordinals ("from the first to the third of june", "between the first and the fifth"), and
    // follows a word of the sentence:
    // never after "a" or "an" ("a third of the team"), at the start of a sentence, or before a
    // function word, a mark or the end ("at first we thought", "second to none", "he came
    // second"); and "second" never where it is the unit (second_is_unit).
    bool ordinal_ranks() const;

    // Whether the span begins with "the" and an ordinal that ends a range or list of ordinals
    // ("the first to the tenth of june", "the fifth or the sixth of may"): it is written as the
    // first end is, an ordinal, never a date of its own.
    bool ends_ordinal_range() const;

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
    // The same for a word after the span without the marks that end it ("street" of "street,"):
    // the words after a span run on to the next white space.
    std::string_view word_after(ptrdiff_t at) const;
    // "one" at the position is the pronoun: after a determiner, an ordinal or "last", "next",
    // "other", "another", "only"; after a word that modifies it, with a determiner or "a" before
    // that word ("the blue one", "a big one"), or two such words when no noun follows ("the big
    // red one"); after "not" before the noun or adjective of what it denies or a verb's "to" ("not
    // one word", "not one to complain", not "not one but two"); before "of", "another", "at a
    // time" or "by one", and both of "one by one". Never where "hundred", a scale word, their
    // ordinals ("thousandth"), "point" or a unit follows ("the one hundred days", "the top one
    // percent"), nor another number word ("the code one two three"), nor after a tens word,
    // "hundred", a scale word, "point" or "and" after a scale word ("twenty one of them"), nor
    // before "or", "and" or "to" and a number word ("either one or two").
    bool is_pronoun_one(ptrdiff_t at) const;
    // Whether the span's word at `at` is a number or ordinal word standing whole in a fixed
    // expression.
    bool in_fixed_expression(ptrdiff_t at) const;
    // The text's token that begins the span's word at `at`, where the span begins and ends at word
    // edges and the text's fixed-expression words are given.
    std::optional<size_t> text_word_token(size_t at) const;
    // The same, found from the span's first token word by word, whatever the span's ends cut.
    std::optional<size_t> text_word_token_uncut(size_t at) const;
    bool and_joins_one_number(size_t at) const;
    bool is_digit_string() const;
    bool starts_leading_zero_run(size_t at) const;
    bool time_marker_follows() const;
    bool quantity_follows() const;
    bool is_hour_and_digit() const;
    bool begins_one_day_clause(ptrdiff_t at) const;
    // Whether the "one" or "two" at the position is one of "one or two" before a plural noun: a
    // few of them, no count ("I have one or two questions").
    bool in_one_or_two_things(ptrdiff_t at) const;
    // "one" at the position, a digit word from "one" to "nine" after it, no digit word nor
    // "point" before the two, and after them a unit, a quantity, a number going on or a fraction's
    // denominator: a count and the number after it, never a digit string ("one five dollars" is
    // one $5, not $15; "one three quarters" 1 3/4; but "gate one five" is gate 15).
    bool is_one_before_digit(ptrdiff_t at) const;
    // How many words at the span's end are a time marker ("a m", "pm", "in the morning").
    size_t marker_words() const;
    // The hour and minutes of a span that is "H M" (with a marker or not), as the clock reads it.
    std::optional<std::pair<int64_t, int64_t>> clock_pair() const;
    std::optional<std::pair<int64_t, int64_t>> read_clock_pair() const;
    bool is_clock_pair() const;
    // Whether the span is two or more number words and nothing else ("four eighteen", "nine oh
    // five"): the only spans a price, a house number or a year before a quantity may be.
    bool numbers_only() const;
    // A clock time is meant for a pair: a time word before it ("at", "it's"; "since", "by" and
    // their like unless the pair is a year), or a marker after it or in it; and no count, unit,
    // street word or price around it.
    bool clock_context() const;
    // Whether a clock time after a time word ends right before the word at `joining` ("or",
    // "and", "to"), so that the span is the next time of a list or range.
    bool follows_clock(ptrdiff_t joining) const;
    // Whether the words before the position `first` say that the pair of numbers there, of
    // `first_word`, the hour `hour` and the minutes `minutes`, is a clock time: "at", "it's", "it
    // is", or "since", "by" and their like unless the pair is a century and a year; fillers and
    // "about" passed over.
    bool says_clock_before(ptrdiff_t first, std::string_view first_word, int64_t hour, int64_t minutes) const;
    bool priced() const;
    // Whether the word at `at` (before a pair) says that a time follows: "than" after "later",
    // "of" after "as", "to" after a verb that moves a meeting ("move the standup to"), "for"
    // after one that sets it ("reschedule it for").
    bool moved_to_time(ptrdiff_t at) const;
    // The position of the nearest word at or before `at` (negative, before the span) that is no
    // filler ("um", "uh"): "see you at um ten thirty" still has its time word.
    ptrdiff_t spoken_before(ptrdiff_t at) const;
    // A number, unit, quantity, plural noun or street word after the span: its numbers count.
    bool count_follows() const;
    bool time_context() const;
    bool at_sentence_end() const;

    SpanWords span_;                          // seven words before the span, five after it
    const std::vector<std::string>& words_;  // the span's words
    mutable std::optional<std::optional<std::pair<int64_t, int64_t>>> clock_pair_;  // once read
    mutable std::optional<bool> numbers_only_;
    const std::vector<bool>* fixed_words_;
    mutable std::optional<std::pair<size_t, size_t>> word_cursor_;  // a word of the span and its first token
};

}  // namespace veve::itn::en
