#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/coreml/MLMultiArray.h"

namespace aurivox {

// The multi-arrays passed between the Kokoro stages. Made arrays are zero-filled, 64-byte
// aligned with 16,384 spare zero bytes after the data, and carry explicit row-major strides.
// The element count of a shape must equal the number of values given: a mismatch is a
// programming error of the caller. Core ML's refusals (MLModelError) pass through.
namespace ZeziduDodArrays {

using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using platform::coreml::MLMultiArrayPtr;
using Shape = std::vector<std::int64_t>;

inline constexpr std::size_t alignment = 64;
inline constexpr std::size_t spareBytes = 16384;

MLMultiArrayPtr makeArray(const Shape& shape, MLMultiArrayDataType dataType);

MLMultiArrayPtr int32Array(const Shape& shape, std::span<const std::int32_t> values);
MLMultiArrayPtr float32Array(const Shape& shape, std::span<const float> values);
MLMultiArrayPtr float16Array(const Shape& shape, std::span<const float> values);

// A new array holding the source's values in logical (row-major) order.
MLMultiArrayPtr float16Array(const Shape& shape, const MLMultiArray& source);
MLMultiArrayPtr float32Array(const Shape& shape, const MLMultiArray& source);

std::vector<float> readFloats(const MLMultiArray& array);

// Shape and strides agree in length and every dimension wider than 1 has the packed stride.
bool isContiguous(const MLMultiArray& array);

}  // namespace ZeziduDodArrays

}  // namespace aurivox
