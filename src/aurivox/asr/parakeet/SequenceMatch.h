#pragma once

namespace aurivox {

// Where two token sequences overlap: `length` consecutive elements of the first sequence,
// from leftStartIndex, match as many of the second, from rightStartIndex.
struct SequenceMatch {
    int leftStartIndex = 0;
    int rightStartIndex = 0;
    int length = 0;

    bool operator==(const SequenceMatch&) const = default;
};

}  // namespace aurivox
