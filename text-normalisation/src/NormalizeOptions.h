#pragma once

#include <cstddef>
#include <optional>

namespace veve {

// Options of the English inverse operations that take them.
struct NormalizeOptions {
    // Longest run of tokens the sentence search reads as one span; absent means 16, and 0
    // acts as 1. The one-span operations ignore it.
    std::optional<size_t> max_span_tokens;
    // Read spoken numbers group by group, each group giving its own digits ("one twenty three"
    // is 123, as a flight or a runway is read), instead of as one cardinal number.
    bool digit_reading = false;
    // A span that is exactly "second" (any ASCII case) is never read as an ordinal.
    bool keep_second = false;
};

}  // namespace veve
