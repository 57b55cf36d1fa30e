#pragma once

#include "itn/WordIndex.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace veve::itn {

// Two characters of a list's words (the first two, or the last two), each with the lengths of
// the words they begin (or end), laid out by the build as constant data in an open-addressing
// index (tools/numeral_words.py writes it with the same slots as WordIndex, the key as its
// hash): a slot holds 0 or the pair's key (first << 21 | second) shifted left by 8 with its
// lengths in the low byte, bit n - 2 set where a word of n characters begins (or ends) with the
// pair. Pure and thread-safe.
struct PairIndex {
    std::span<const uint64_t> slots;

    // The lengths of the words that begin (or end) with the two characters; 0 where none does.
    // Inline: the word search asks it at nearly every character around a numeral.
    uint8_t lengths(char32_t first, char32_t second) const {
        if (slots.empty()) return 0;
        const uint64_t wanted = key(first, second);
        for (size_t at = WordIndex::slot(wanted, slots.size()); slots[at] != 0; at = at + 1 == slots.size() ? 0 : at + 1)
            if (slots[at] >> 8 == wanted) return static_cast<uint8_t>(slots[at] & 0xFF);
        return 0;
    }

    static uint64_t key(char32_t first, char32_t second) { return (static_cast<uint64_t>(first) << 21) | second; }
};

}  // namespace veve::itn
