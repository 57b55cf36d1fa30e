#pragma once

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
    uint8_t lengths(char32_t first, char32_t second) const;

    static uint64_t key(char32_t first, char32_t second) { return (static_cast<uint64_t>(first) << 21) | second; }
};

}  // namespace veve::itn
