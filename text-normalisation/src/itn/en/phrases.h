#pragma once

#include "SpanWords.h"

#include <cstddef>
#include <span>
#include <string_view>
#include <utility>

// The words of running English that tell the sentence search what a number word beside them is:
// fixed expressions whose ordinal, fraction or "one" is no number ("at first glance", "one
// another"), the determiners and function words around a pronoun "one" or a lone ordinal, and
// the words that make "ten to twelve" a time or a range. Constant data, lower case; the tables
// are built on first use and then only read.
namespace veve::itn::en::phrases {

// Every fixed expression, each as its words in order.
const SpanWords::Expressions& fixed_expressions();

// Where a number word may stand in a fixed expression, found by the word and its neighbour in the
// expression, each as (which expression, the word's place in it): the expressions in which the
// word is followed by `next`, and those that end in it after `previous`. Most number words stand
// in few expressions with a given neighbour, so a span looks at few of them.
using ExpressionPlaces = std::span<const std::pair<size_t, size_t>>;
ExpressionPlaces expressions_going_on(std::string_view word, std::string_view next);
ExpressionPlaces expressions_ending(std::string_view previous, std::string_view word);

// "the", "this", "every", "no", "which", the possessives ("my", "their") and their like: the
// words after which "one" is the pronoun ("the one", "which one", "my one").
bool is_determiner(std::string_view word);

// Pronouns, articles, prepositions, conjunctions, auxiliary verbs and the commonest adverbs of
// place, time and degree: words that are neither a noun nor an adjective, so that a number word
// before one of them modifies nothing.
bool is_function_word(std::string_view word);

// "at", "by", "until", "since", "before", "after", "it's" and their like: a count "to" an hour
// right after one of them is a clock time ("at ten to twelve").
bool is_time_context(std::string_view word);

// "at", "it's": a pair of numbers right after one is a clock time whatever its hour ("at twenty
// twelve" is 20:12).
bool is_clock_context(std::string_view word);

// "by", "until", "since", "before", "after", "from", "around": a clock time after one, unless
// the pair reads as a year ("since twenty twelve").
bool is_year_or_clock_context(std::string_view word);

// Whether the words before a pair of numbers price it: "costs", "paid", "charged", "priced at",
// "came to", "sold for", "the price is", "a fee of" (`before` the word right before it,
// `two_before` the one before that).
bool prices_what_follows(std::string_view before, std::string_view two_before);

// "about", "around", "roughly", "exactly", "just": a word of approximation between a time word
// and the time.
bool approximates(std::string_view word);

// Whether the words after a pair of numbers price it: "each", "apiece", "a head", "per person".
bool prices_what_precedes(std::string_view next, std::string_view two_after);

// "move", "pushed", "bump" and their like: "to" after one of them says a time follows ("move the
// standup to eleven fifteen"); "reschedule", "book", "set" and their like the same of "for".
bool moves_a_time(std::string_view word);
bool sets_a_time(std::string_view word);

// The time zones a clock time may end in, lower case: "gmt", "utc", "cet", "est", "pdt" ...
bool is_time_zone(std::string_view word);

// Fillers of speech: "um", "uh", "er", "hmm".
bool is_filler(std::string_view word);

// "room", "bus", "flight", "gate", "office" and their like: words after which numbers said in
// groups are one code ("room four twelve" is room 412).
bool takes_code(std::string_view word);

// "street", "avenue", "road", "lane" and their like, with their short forms.
bool is_street_word(std::string_view word);

// Words that may follow a clock time without making its numbers a count: "tomorrow", "sharp",
// the days of the week, "please".
bool keeps_clock(std::string_view word);

// "day", "morning", "night", "summer", "monday" and their like: the times after which "one"
// begins a story at the start of a clause ("one night we went out").
bool is_story_time(std::string_view word);

// Words that begin a clause after "one day" ("one day she will see it"), and the words after
// which such a clause begins as at the start of a sentence ("and one day we will").
bool begins_clause(std::string_view word);
bool joins_clauses(std::string_view word);

// Whether the words are a time marker and nothing more: "pm", "a m", "tonight", "in the morning".
bool is_time_marker(std::span<const std::string_view> words);

// Whether the words, read from the first, begin with a time marker: "o'clock", "am", "pm" (also
// spelled "a m", "a.m."), "tonight", "sharp", "this morning", "in the evening", "at night".
bool starts_with_time_marker(std::span<const std::string_view> words);

// Words that count or measure what a number before them gives, beyond the measure units: money
// ("dollars", "euros"), spans of time ("days", "years") and "times".
bool is_quantity_word(std::string_view word);

}  // namespace veve::itn::en::phrases
