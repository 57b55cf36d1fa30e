#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace veve::itn {

// A list of words with an open-addressing index of it, both laid out by the build as constant
// data (tools/numeral_words.py writes them with the same hash and slots): a word's slot is its
// hash's place among the slots, or the first free one after it, wrapping around; a slot holds 0
// or one more than the place of its word in the list. Pure and thread-safe.
struct WordIndex {
    std::span<const std::string_view> words;
    std::span<const uint32_t> slots;

    bool contains(std::string_view word) const;

    // FNV-1a over the word's bytes, 64 bits.
    static uint64_t hash(std::string_view word);
    // The slot of a hash among `size` slots: the hash's halves mixed, the high 32 bits of that
    // scaled to the size.
    static size_t slot(uint64_t hash, size_t size) {
        const uint64_t mixed = (hash ^ (hash >> 32)) * 0x9E3779B97F4A7C15ULL;
        return static_cast<size_t>(((mixed >> 32) * size) >> 32);
    }
};

}  // namespace veve::itn
