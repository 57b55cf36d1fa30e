#pragma once

#include <string_view>

namespace veve::tn {

// A word list kept as one text: the words in byte order, one space between them. Plain data, so
// a table of tens of thousands of words compiles in moments and needs no construction at start.
// Lookup is a binary search over the text itself (a word has no space in it).
struct SortedWords {
    std::string_view text;

    bool contains(std::string_view word) const;
};

}  // namespace veve::tn
