#pragma once

#include <cmath>
#include <span>

namespace aurivox::detail {

// The cosine of two vectors, accumulated in their own element type: 0 when they differ in
// length, are empty or either has no length.
template <typename T>
T cosineOrZero(std::span<const T> a, std::span<const T> b) {
    if (a.size() != b.size() || a.empty()) return 0;
    T dot = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        dot += a[i] * b[i];
        aa += a[i] * a[i];
        bb += b[i] * b[i];
    }
    const T norms = std::sqrt(aa) * std::sqrt(bb);
    return norms > 0 ? dot / norms : 0;
}

}  // namespace aurivox::detail
