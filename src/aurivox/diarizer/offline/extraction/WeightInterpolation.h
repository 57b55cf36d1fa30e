#pragma once

#include <cstdint>
#include <vector>

namespace aurivox::WeightInterpolation {

// Linear resampling of a frame mask with half-sample centres: output sample i sits at source
// position (i + 0.5) / scale − 0.5, clamped to the source, so the ends repeat the edge values.
// Built once per (input length, output length) pair; both must be positive.
struct InterpolationCoefficients {
    std::vector<std::int64_t> lowerIndices;
    std::vector<std::int64_t> upperIndices;
    std::vector<float> lowerWeights;
    std::vector<float> upperWeights;
    std::int64_t maxSourceIndex = 0;  // the largest upper index
    std::int64_t outputLength = 0;

    InterpolationCoefficients(std::int64_t inputLength, std::int64_t outputLength);

    // The input resampled to outputLength values; empty for an empty input. The input must be
    // longer than maxSourceIndex (the length the coefficients were built for).
    std::vector<float> interpolate(const std::vector<float>& input) const;
};

}  // namespace aurivox::WeightInterpolation
