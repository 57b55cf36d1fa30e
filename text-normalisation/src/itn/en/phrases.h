#pragma once

#include "SpanWords.h"

#include <span>
#include <string_view>

// The words of running English that tell the sentence search what a number word beside them is:
// fixed expressions whose ordinal, fraction or "one" is no number ("at first glance", "one
// another"), the determiners and function words around a pronoun "one" or a lone ordinal, and
// the words that make "ten to twelve" a time or a range. Constant data, lower case; the tables
// are built on first use and then only read.
namespace veve::itn::en::phrases {

// Every fixed expression, each as its words in order.
const SpanWords::Expressions& fixed_expressions();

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

// Whether the words, read from the first, begin with a time marker: "o'clock", "am", "pm" (also
// spelled "a m", "a.m."), "tonight", "sharp", "this morning", "in the evening", "at night".
bool starts_with_time_marker(std::span<const std::string_view> words);

// Words that count or measure what a number before them gives, beyond the measure units: money
// ("dollars", "euros"), spans of time ("days", "years") and "times".
bool is_quantity_word(std::string_view word);

}  // namespace veve::itn::en::phrases
