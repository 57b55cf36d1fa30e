#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "platform/foundation/Date.h"

// Embeddings and times for the speaker tests.
namespace aurivox::testing {

// The unit vector along one axis.
inline std::vector<float> axis(std::size_t index, std::size_t length = 256) {
    std::vector<float> values(length, 0.0f);
    values[index] = 1.0f;
    return values;
}

// A unit vector in the plane of axes 0 and 1 whose cosine distance to axis(0) is `distance`
// (up to float rounding).
inline std::vector<float> atDistance(float distance, std::size_t length = 256) {
    std::vector<float> values(length, 0.0f);
    const float cosine = 1.0f - distance;
    values[0] = cosine;
    values[1] = std::sqrt(1.0f - cosine * cosine);
    return values;
}

inline float energy(const std::vector<float>& values) {
    float sum = 0;
    for (const float value : values) sum += value * value;
    return sum;
}

inline std::vector<float> scaled(std::vector<float> values, float factor) {
    for (float& value : values) value *= factor;
    return values;
}

inline platform::foundation::Date at(double seconds) {
    return platform::foundation::Date::fromReferenceSeconds(seconds);
}

}  // namespace aurivox::testing
