/*
 * Copies a model array into a vector the caller owns.
 */
#include "aurivox/diarizer/offline/detail/ArrayValues.h"

#include <algorithm>
#include <cstdint>

namespace aurivox::detail {

std::vector<float> floatValues(const platform::coreml::MLMultiArray& array) {
    std::vector<float> values(static_cast<std::size_t>(array.count()));
    // The raw pointer is a plain run of floats only when both hold; strided storage has gaps and
    // other types need value(i)'s conversion.
    if (array.dataType() == platform::coreml::MLMultiArrayDataType::float32 && array.isPacked()) {
        const auto* data = static_cast<const float*>(array.dataPointer());
        std::copy(data, data + array.count(), values.begin());
    } else {
        for (std::int64_t i = 0; i < array.count(); ++i)
            values[static_cast<std::size_t>(i)] = static_cast<float>(array.value(i));
    }
    return values;
}

}  // namespace aurivox::detail
