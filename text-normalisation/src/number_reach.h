#pragma once

#include "Language.h"
#include "registry/Parser.h"
#include "span_search.h"

#include <cstddef>

namespace veve {

// How far the sentence search asks from a start where a spoken number is longer than the span
// limit. The limit bounds the cost of the search; a well-formed cardinal of more words than that
// ("one hundred and twenty eight million seven hundred and forty five thousand five hundred and
// thirty eight" is 17) would otherwise be read as two numbers. From a start where the limit's
// tokens and the one after them are all number words of the language, and one of them a
// hundreds or scale word (no other number runs that long), the reach is the longest run of
// tokens the language's number reader reads as one number (a Spanish "entre" range too; up to 64
// tokens, more than the
// library's largest value takes), and six tokens more for a unit or currency after it. Everywhere
// else, and for a span limit below the default of 16 (a caller asking for short spans), the limit
// holds. `spelling` is the language's spelling pass (Spanish accents), applied before reading;
// English, German, Spanish and French have readers, any other language none. A German telephone
// number said in digit groups apart by commas (two or more, one of three digit words or more)
// reaches to the end of its last group (up to 64 tokens), so that the limit never cuts it. Cheap where
// no long number stands: one word looked at per start.
SpanReach spoken_number_reach(Language language, size_t max_span_tokens, const Pass& spelling = {});

}  // namespace veve
