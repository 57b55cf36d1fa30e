/*
 * Scales a float vector to unit length and adds up values held as logarithms, without state and
 * without changing the input.
 */
#include "aurivox/diarizer/offline/utils/VDSPOperations.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace aurivox {

std::vector<float> VDSPOperations::l2Normalize(const std::vector<float>& values) {
    if (values.empty()) return values;
    float sumOfSquares = 0;
    for (const float value : values) sumOfSquares += value * value;
    // {3, 4} has norm 5, so the scale is 0.2 and the result {0.6, 0.8}.
    const float scale = 1.0f / std::max(std::sqrt(sumOfSquares), 1e-12f);
    std::vector<float> normalized(values.size());
    for (size_t i = 0; i < values.size(); ++i) normalized[i] = values[i] * scale;
    return normalized;
}

float VDSPOperations::logSumExp(const std::vector<float>& values) {
    if (values.empty()) return -std::numeric_limits<float>::infinity();
    const float largest = *std::max_element(values.begin(), values.end());
    if (std::isinf(largest)) return largest;
    float sum = 0;
    // Shifted finite values are at most 0, so no term exceeds 1 and the largest adds exactly 1:
    // {0, 0} gives log(2), about 0.693.
    for (const float value : values) sum += std::exp(value - largest);
    return largest + std::log(sum);
}

}  // namespace aurivox
