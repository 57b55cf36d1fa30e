/*
 * Copies floats into new Core ML arrays and reads them back from prediction outputs, whatever
 * their element type or strides.
 */
#include "aurivox/tts/pockettts/pipeline/detail/PocketTtsArrayValues.h"

#include <algorithm>
#include <cstring>

#include "platform/coreml/Float16.h"

namespace aurivox::PocketTtsSynthesizer::detail {

using platform::coreml::Float16;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;

platform::coreml::MLMultiArrayPtr float32Array(std::vector<std::int64_t> shape, std::span<const float> values) {
    auto array = MLMultiArray::make(std::move(shape), MLMultiArrayDataType::float32);
    // Bounds the copy on both sides: 1,000 values for a [1, 1, 1024] array fill the first 1,000
    // elements, and surplus values are ignored.
    const auto count = std::min(values.size(), static_cast<std::size_t>(array->count()));
    if (count > 0) std::memcpy(array->dataPointer(), values.data(), count * sizeof(float));
    return array;
}

// The span points at the parameter, which is enough because float32Array copies it before
// returning.
platform::coreml::MLMultiArrayPtr float32Scalar(float value) { return float32Array({1}, std::span(&value, 1)); }

platform::coreml::MLMultiArrayPtr outputArray(const platform::coreml::MLFeatureProvider& outputs,
                                              const std::string& name) {
    auto value = outputs.featureValue(name);
    // A missing output and one of another kind both give null.
    return value ? value->multiArrayValue() : nullptr;
}

std::optional<std::vector<float>> leadingFloats(const MLMultiArray& array, std::int64_t count) {
    // Negative counts must go first, as the cast below would turn -1 into a huge size.
    if (count < 0 || array.count() < count) return std::nullopt;
    std::vector<float> values(static_cast<std::size_t>(count));
    // Asking for nothing succeeds with an empty vector, unlike the nullopt of a failure.
    if (count == 0) return values;
    // In packed storage the leading logical elements are the leading stored ones.
    if (array.isPacked() && array.dataType() == MLMultiArrayDataType::float32) {
        std::memcpy(values.data(), array.dataPointer(), values.size() * sizeof(float));
    } else if (array.isPacked() && array.dataType() == MLMultiArrayDataType::float16) {
        Float16::convert(static_cast<const std::uint16_t*>(array.dataPointer()), values.data(), values.size());
    } else {
        // Goes by logical index, so padded strides and other element types are handled, one
        // element at a time.
        for (std::int64_t i = 0; i < count; ++i)
            values[static_cast<std::size_t>(i)] = static_cast<float>(array.value(i));
    }
    return values;
}

}  // namespace aurivox::PocketTtsSynthesizer::detail
