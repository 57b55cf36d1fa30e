#pragma once

namespace aurivox {

// A half-open range of integers, lowerBound ..< upperBound: positions of tokens or words, or
// UTF-8 byte offsets into a text. The rescorer's records keep lowerBound <= upperBound.
struct IndexRange {
    int lowerBound = 0;
    int upperBound = 0;

    bool isEmpty() const { return upperBound <= lowerBound; }
    int count() const { return isEmpty() ? 0 : upperBound - lowerBound; }
    bool operator==(const IndexRange&) const = default;
};

}  // namespace aurivox
