#pragma once

#include "tn/Piece.h"

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace veve::tn {

// A stretch of a sentence that its language reads from the words around it before any class
// reads the rest (a score after "endete", a version after "Version", the dash of a range): its
// bytes [begin, end) in the sentence, and the piece said for it. Both written-to-spoken paths
// take these stretches as they stand and read only the text between them, so a reading that
// depends on its neighbours is made once, in one place, for both.
struct Stretch {
    size_t begin = 0;
    size_t end = 0;
    Piece piece;
};

// A language's first readings of one sentence: stretches in order, none overlapping another.
using FirstReadings = std::vector<Stretch> (*)(std::string_view sentence);
// The same of many sentences, each one's stretches appended to `out` in the sentences' order.
using FirstReadingsOfEach = void (*)(std::span<const std::string_view> sentences, std::vector<std::vector<Stretch>>& out);

}  // namespace veve::tn
