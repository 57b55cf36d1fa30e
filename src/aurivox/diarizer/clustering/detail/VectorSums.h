#pragma once

#include <cstddef>
#include <vector>

// Sums over embeddings, accumulated in 32 bits in index order, so the limits compared against
// them (energy 0.01, unit length within 0.001) decide the same way on every run.
namespace aurivox::detail {

// Over the shorter length when the two differ.
inline float dotProduct(const std::vector<float>& a, const std::vector<float>& b) {
    float sum = 0;
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) sum += a[i] * b[i];
    return sum;
}

// The energy of an embedding.
inline float sumOfSquares(const std::vector<float>& values) { return dotProduct(values, values); }

// Embeddings of this energy or less are treated as silence.
inline constexpr float minimumEnergy = 0.01f;

}  // namespace aurivox::detail
