/*
 * Helpers that fetch a model's named output, check its shape and copy or reduce its elements to
 * plain values. A caller looks an array up, validates it with requireFrames, then takes single
 * encoder frames from it as columns. Score arrays and one-element outputs go through argMax and
 * firstInt32, which check for emptiness themselves. No state is kept between calls.
 */
#include "aurivox/asr/parakeet/streaming/detail/ModelOutputs.h"

#include <cmath>
#include <limits>

#include "aurivox/asr/parakeet/detail/ShapeText.h"
#include "aurivox/shared/ASRError.h"

namespace aurivox::detail {

using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using platform::coreml::MLMultiArrayPtr;

// A missing output, one of another kind and a lookup that throws all end as null, so callers have
// a single case to test before dereferencing.
MLMultiArrayPtr outputArray(const platform::coreml::MLFeatureProvider& output, const std::string& name) noexcept {
    try {
        const auto value = output.featureValue(name);
        return value ? value->multiArrayValue() : nullptr;
    } catch (...) {
        return nullptr;
    }
}

std::string outputName(std::string_view family, std::string_view model, std::string_view output) {
    return std::string(family) + " " + std::string(model) + " output `" + std::string(output) + "`";
}

// The middle dimension is not restricted, so a caller that needs a certain H has to compare it
// itself.
void requireFrames(const MLMultiArray& array, std::string_view what, std::int64_t minimumFrames) {
    const auto& shape = array.shape();
    if (shape.size() != 3 || shape[0] < 1 || shape[2] < minimumFrames)
        throw ASRError::processingFailed(std::string(what) + " has shape " + shapeListText(shape) +
                                         ", expected [1, H, T]");
}

MLMultiArrayPtr frameColumn(const MLMultiArray& array, std::int64_t index) {
    // Neither this nor fillFrameColumn checks the index or the rank. The caller first runs
    // requireFrames with a minimum of at least index + 1.
    auto column = MLMultiArray::make({1, array.shape()[1], 1}, MLMultiArrayDataType::float32);
    fillFrameColumn(*column, array, index);
    return column;
}

void fillFrameColumn(MLMultiArray& destination, const MLMultiArray& array, std::int64_t index) {
    const std::int64_t height = array.shape()[1];
    auto* out = static_cast<float*>(destination.dataPointer());
    const std::int64_t rowStride = array.strides()[1];
    // Storage offset of element (0, 0, index). Adding i * rowStride then walks down the column,
    // whether or not the array is packed.
    const std::int64_t base = array.strides()[2] * index;
    if (array.dataType() == MLMultiArrayDataType::float32) {
        const auto* in = static_cast<const float*>(array.dataPointer()) + base;
        for (std::int64_t i = 0; i < height; ++i) out[i] = in[i * rowStride];
    } else {
        for (std::int64_t i = 0; i < height; ++i)
            out[i] = static_cast<float>(array.valueAtStorageOffset(base + i * rowStride));
    }
}

std::int64_t argMax(const MLMultiArray& logits, std::string_view what) {
    if (logits.count() < 1) throw ASRError::processingFailed(std::string(what) + " has no elements");
    std::int64_t best = 0;
    // The direct scan treats storage as one run of floats, which holds only for a packed array.
    // Anything else takes the slower loop below, which applies the same rules.
    if (logits.dataType() == MLMultiArrayDataType::float32 && logits.isPacked()) {
        const auto* values = static_cast<const float*>(logits.dataPointer());
        float top = values[0];
        for (std::int64_t i = 1; i < logits.count(); ++i) {
            // The strict comparison keeps the earliest of equal values, and the second test lets a
            // real number replace a leading NaN, against which every comparison is false. For
            // [NaN, 2, 5, 5] the result is 2; if all are NaN it is 0.
            if (values[i] > top || (std::isnan(top) && !std::isnan(values[i]))) {
                top = values[i];
                best = i;
            }
        }
        return best;
    }
    double top = logits.value(0);
    for (std::int64_t i = 1; i < logits.count(); ++i) {
        const double value = logits.value(i);
        if (value > top || (std::isnan(top) && !std::isnan(value))) {
            top = value;
            best = i;
        }
    }
    return best;
}

std::int32_t firstInt32(const MLMultiArray& array, std::string_view what) {
    if (array.count() < 1) throw ASRError::processingFailed(std::string(what) + " has no elements");
    const double value = array.value(0);
    // NaN and out-of-range values are settled before the cast, which is undefined for them. So 3.9
    // gives 3 and 1e12 gives 2147483647.
    if (std::isnan(value)) return 0;
    if (value <= std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    if (value >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

MLMultiArrayPtr int32Array(std::vector<std::int64_t> shape, std::int32_t value) {
    auto array = MLMultiArray::make(std::move(shape), MLMultiArrayDataType::int32);
    auto* data = static_cast<std::int32_t*>(array->dataPointer());
    // Linear filling relies on the newly made array being packed.
    for (std::int64_t i = 0; i < array->count(); ++i) data[i] = value;
    return array;
}

}  // namespace aurivox::detail
