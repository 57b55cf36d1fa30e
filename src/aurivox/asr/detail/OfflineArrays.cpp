/*
 * Builds the input arrays for offline recognition models and fetches their named outputs.
 * Variable-length rows are packed into a fixed capacity, so a model can take a set input size
 * while a separate scalar carries the real length. The row counts are not checked here, which
 * leaves the limits to the caller.
 */
#include "aurivox/asr/detail/OfflineArrays.h"

#include <algorithm>
#include <cstring>

#include "aurivox/asr/detail/FrameRows.h"
#include "aurivox/shared/ASRError.h"

namespace aurivox::detail {
namespace {

using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using platform::coreml::MLMultiArrayPtr;

}  // namespace

MLMultiArrayPtr OfflineArrays::waveform(const std::vector<float>& audio, float scale) {
    auto array = MLMultiArray::make({1, static_cast<std::int64_t>(audio.size())}, MLMultiArrayDataType::float32);
    // With a scale of 32768, a sample of 0.5 becomes 16384; nothing is clamped.
    std::transform(audio.begin(), audio.end(), static_cast<float*>(array->dataPointer()),
                   [scale](float sample) { return sample * scale; });
    return array;
}

MLMultiArrayPtr OfflineArrays::int32Scalar(std::int32_t value) {
    auto array = MLMultiArray::make({1}, MLMultiArrayDataType::int32);
    *static_cast<std::int32_t*>(array->dataPointer()) = value;
    return array;
}

// `rows` must not exceed `capacity`, since the loop writes rows * width floats into the new array.
// Two rows of width 560 in a capacity of 128 fill the first 1120 floats.
MLMultiArrayPtr OfflineArrays::paddedRows(const MLMultiArray& source, std::int64_t rows, std::int64_t capacity,
                                          std::int64_t width) {
    auto array = MLMultiArray::make({1, capacity, width}, MLMultiArrayDataType::float32);
    auto* destination = static_cast<float*>(array->dataPointer());
    for (std::int64_t row = 0; row < rows; ++row) FrameRows::copy(source, row, width, destination + row * width);
    return array;
}

MLMultiArrayPtr OfflineArrays::paddedRows(const std::vector<std::vector<float>>& source, std::int64_t rows,
                                          std::int64_t capacity, std::int64_t width) {
    auto array = MLMultiArray::make({1, capacity, width}, MLMultiArrayDataType::float32);
    auto* destination = static_cast<float*>(array->dataPointer());
    // `source` must hold at least `rows` entries; extra values beyond `width` in an entry are
    // ignored.
    for (std::int64_t row = 0; row < rows; ++row) {
        const auto& values = source[static_cast<std::size_t>(row)];
        std::memcpy(destination + row * width, values.data(), static_cast<std::size_t>(width) * sizeof(float));
    }
    return array;
}

MLMultiArrayPtr OfflineArrays::output(const platform::coreml::MLFeatureProvider& features, const std::string& name,
                                      const std::string& missing) {
    const auto value = features.featureValue(name);
    // An output that is absent and one that is not an array end in the same error.
    if (!value || !value->multiArrayValue()) throw ASRError::processingFailed(missing);
    return value->multiArrayValue();
}

}  // namespace aurivox::detail
