/*
 * Compares and averages voice embeddings in 32-bit floats, treating a length mismatch as no
 * similarity or as a vector to skip.
 */
#include "core/speakers/VoiceMath.h"

#include <cmath>

namespace mirelo {

float VoiceMath::cosine(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.empty() || a.size() != b.size()) return 0;
    float dot = 0, normA = 0, normB = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        dot += a[i] * b[i];
        normA += a[i] * a[i];
        normB += b[i] * b[i];
    }
    // Written as "not greater than" so a NaN norm also gives 0.
    if (!(normA > 0) || !(normB > 0)) return 0;
    // For (3, 4) and (4, 3), dot is 24 and both norms are 25, giving 24 / (5 * 5) = 0.96.
    return dot / (std::sqrt(normA) * std::sqrt(normB));
}

std::vector<float> VoiceMath::mean(const std::vector<std::vector<float>>& vectors) {
    if (vectors.empty() || vectors.front().empty()) return {};
    const size_t length = vectors.front().size();
    std::vector<float> sum(length, 0.0f);
    size_t count = 0;
    for (const auto& vector : vectors) {
        if (vector.size() != length) continue;
        for (size_t i = 0; i < length; ++i) sum[i] += vector[i];
        ++count;
    }
    // The first vector matches its own length, so count is at least 1. For {1, 2}, {9}, {3, 4} the
    // sum is {4, 6} and count 2, giving {2, 3}.
    const float divisor = static_cast<float>(count);
    for (float& value : sum) value /= divisor;
    return sum;
}

}  // namespace mirelo
