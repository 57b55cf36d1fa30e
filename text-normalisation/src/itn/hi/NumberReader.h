#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace veve::itn::hi {

// Reads a list of Hindi number words from its last word to its first: after each word put in
// front, it gives the value of the words read so far, so one pass over a run of number words
// gives the value of the run from each of its words on.
//
// The value is that of itn::hi::cardinal: the first occurrence of the highest scale word splits
// the list, the words before it multiply the scale (none: the scale alone) and the words after it
// add to it; a list without a scale word is one number word; a leading modifier scales the rest.
// Read from the front, the splits that the words before the first split meet form a chain whose
// scales fall strictly from one split to the next, so the reader keeps at most one split per scale
// size and each word costs constant time, however long the list: no list is read recursively.
// Every sum and product is overflow-checked.
class NumberReader {
public:
    // A value, or none; `overflow` tells a list whose arithmetic left the signed 64-bit range from
    // a list that is no number.
    struct Reading {
        std::optional<int64_t> value;
        bool overflow = false;
    };

    // Puts the word in front of the words read so far.
    void prepend(std::string_view word);

    // The value of the words read so far without a modifier (itn::hi::cardinal::parse_compound_number).
    Reading compound() const;

    // The value of the words read so far, a leading modifier included (itn::hi::cardinal::words_to_number).
    Reading number() const;

private:
    // A scale word and the value of the words between it and the next split to its right (or the
    // end of the list); those words add to it.
    struct Split {
        int64_t scale;
        std::optional<Reading> right;
    };

    // The words in front of the first split: none, one, or several (which is no number).
    std::optional<Reading> front_words() const;

    // The split of the whole list, then the split of the words in front of it, and so on: each
    // of a smaller scale than the one before.
    std::vector<Split> splits_;
    size_t front_count_ = 0;  // 0, 1, or 2 for several
    Reading front_value_;
    int64_t lowest_scale_ = 0;  // the smallest scale read; 0 before any
    bool empty_ = true;
    std::optional<Reading> with_modifier_;  // number() when the first word is a modifier
};

}  // namespace veve::itn::hi
