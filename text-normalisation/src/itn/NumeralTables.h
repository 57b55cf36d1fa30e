#pragma once

#include "itn/PairIndex.h"
#include "itn/WordIndex.h"

#include <cstddef>

namespace veve::itn {

// A language's words written with numerals that count nothing, the counters a numeral counts
// before and the words whose numerals end with them, as the build lays them out
// (itn/numeral_words.h): each list with its index, how the words begin and end, and the most
// characters a counter holds.
struct NumeralTables {
    WordIndex words;
    WordIndex counters;
    WordIndex closed;
    PairIndex starts;  // the first two characters of the words, with the lengths they begin
    PairIndex ends;    // the last two, with the lengths they end
    size_t longest_counter = 0;
};

}  // namespace veve::itn
