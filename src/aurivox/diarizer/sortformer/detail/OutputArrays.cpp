/*
 * Copies a named model output into a plain vector. Both public functions first let typedOutput
 * check that the output exists with the wanted element type, then pass the array to scalars. A
 * failed check ends in nullopt.
 */
#include "aurivox/diarizer/sortformer/detail/OutputArrays.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

namespace aurivox::detail {
namespace {

using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;

const MLMultiArray* typedOutput(const platform::coreml::MLFeatureProvider& outputs, const std::string& name,
                                MLMultiArrayDataType type) {
    const auto value = outputs.featureValue(name);
    // The order matters: the value and its array must be there before the element type can be
    // asked.
    if (!value || !value->multiArrayValue() || value->multiArrayValue()->dataType() != type) return nullptr;
    return value->multiArrayValue().get();
}

template <typename T>
std::vector<T> scalars(const MLMultiArray& array) {
    std::vector<T> values(static_cast<std::size_t>(array.count()));
    // The block copy needs elements stored without gaps and exactly as T: float32 for float, int32
    // for std::int32_t. An array with gaps, or another element type requested through
    // outputFloats, is read through value(i) and converted one element at a time.
    if (array.isPacked() && array.dataType() == (sizeof(T) == 4 && std::is_floating_point_v<T>
                                                     ? MLMultiArrayDataType::float32
                                                     : MLMultiArrayDataType::int32)) {
        const auto* data = static_cast<const T*>(array.dataPointer());
        std::copy(data, data + array.count(), values.begin());
    } else {
        for (std::int64_t i = 0; i < array.count(); ++i) values[static_cast<std::size_t>(i)] = static_cast<T>(array.value(i));
    }
    return values;
}

}  // namespace

std::optional<std::vector<float>> outputFloats(const platform::coreml::MLFeatureProvider& outputs,
                                               const std::string& name, MLMultiArrayDataType type) {
    const MLMultiArray* array = typedOutput(outputs, name, type);
    if (!array) return std::nullopt;
    return scalars<float>(*array);
}

std::optional<std::vector<std::int32_t>> outputInts(const platform::coreml::MLFeatureProvider& outputs,
                                                    const std::string& name) {
    const MLMultiArray* array = typedOutput(outputs, name, MLMultiArrayDataType::int32);
    if (!array) return std::nullopt;
    return scalars<std::int32_t>(*array);
}

}  // namespace aurivox::detail
