#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/coreml/MLMultiArray.h"

namespace aurivox {

// Conversions between flat row-major lists and the multi-arrays the Supertonic-3 models
// exchange. Pure; any thread (an array read must not be written meanwhile).
namespace Supertonic3MultiArray {

using Shape = std::vector<std::int64_t>;

// A new packed array of the shape holding the values. The shape's product (1 for an empty
// shape) must equal the number of values, else Supertonic3Error::invalidTensorShape with stage
// "makeFloat32" / "makeInt32", expected "<product> (shape [..])" and got the number of values.
platform::coreml::MLMultiArrayPtr makeFloat32(std::span<const float> values, const Shape& shape);
platform::coreml::MLMultiArrayPtr makeInt32(std::span<const std::int32_t> values, const Shape& shape);

// Every element in logical row-major order as 32-bit floats, whatever the strides: float16
// widened, float32 copied, float64 narrowed, int32 converted.
std::vector<float> extractFloats(const platform::coreml::MLMultiArray& array);

}  // namespace Supertonic3MultiArray

}  // namespace aurivox
