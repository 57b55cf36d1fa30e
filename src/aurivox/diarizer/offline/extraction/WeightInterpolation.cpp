/*
 * Works out once, for each output sample, which two source samples it lies between and how much
 * each counts, so that interpolate needs only one weighted sum per sample and can be reused for
 * further inputs of the same length.
 */
#include "aurivox/diarizer/offline/extraction/WeightInterpolation.h"

#include <algorithm>
#include <cmath>

namespace aurivox::WeightInterpolation {

InterpolationCoefficients::InterpolationCoefficients(std::int64_t inputLength, std::int64_t outputLength)
    : outputLength(outputLength) {
    const auto count = static_cast<std::size_t>(std::max<std::int64_t>(0, outputLength));
    lowerIndices.resize(count);
    upperIndices.resize(count);
    lowerWeights.resize(count);
    upperWeights.resize(count);
    const float scale = static_cast<float>(outputLength) / static_cast<float>(inputLength);
    const auto lastSource = static_cast<float>(inputLength - 1);
    for (std::size_t i = 0; i < count; ++i) {
        // Going from 4 to 8 samples, scale is 2: i = 1 lands at 0.25 and blends samples 0 and 1 by
        // 0.75 and 0.25, while i = 0 lands at −0.25 and is clamped to 0.
        const float source = std::clamp((static_cast<float>(i) + 0.5f) / scale - 0.5f, 0.0f, lastSource);
        const auto lower = static_cast<std::int64_t>(std::floor(source));
        // At the last source sample lower + 1 would be out of range, so both indices coincide
        // there.
        const auto upper = std::min(lower + 1, inputLength - 1);
        const float fraction = source - static_cast<float>(lower);
        lowerIndices[i] = lower;
        upperIndices[i] = upper;
        lowerWeights[i] = 1.0f - fraction;
        upperWeights[i] = fraction;
        maxSourceIndex = std::max(maxSourceIndex, upper);
    }
}

std::vector<float> InterpolationCoefficients::interpolate(const std::vector<float>& input) const {
    if (input.empty()) return {};
    std::vector<float> output(lowerIndices.size());
    for (std::size_t i = 0; i < output.size(); ++i) {
        output[i] = input[static_cast<std::size_t>(lowerIndices[i])] * lowerWeights[i] +
                    input[static_cast<std::size_t>(upperIndices[i])] * upperWeights[i];
    }
    return output;
}

}  // namespace aurivox::WeightInterpolation
