#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/coreml/MLMultiArray.h"

namespace aurivox {

// Moves flat row-major arrays into and out of Core ML multi-arrays for the StyleTTS 2 stages.
// Stateless; any thread may call.
class StyleTTS2MultiArray {
public:
    using Shape = std::vector<std::int64_t>;

    // A packed float32 (or int32) array of `shape` holding `values` in row-major order, filled
    // in one contiguous copy. The shape's element count must equal the number of values (an
    // empty shape counts as one element); otherwise StyleTTS2Error::invalidTensorShape naming
    // the operation. Core ML's refusal to make the array (MLModelError) passes through.
    static platform::coreml::MLMultiArrayPtr makeFloat32(const std::vector<float>& values, const Shape& shape);
    static platform::coreml::MLMultiArrayPtr makeInt32(const std::vector<std::int32_t>& values, const Shape& shape);

    // Every element in row-major order as a 32-bit float, read through the element type: half
    // precision widened, double narrowed, integers converted. A packed array is converted as
    // one dense run; any other layout is read element by element through its strides.
    static std::vector<float> extractFloats(const platform::coreml::MLMultiArray& array);

    static Shape shape(const platform::coreml::MLMultiArray& array);

    // A shape as the error texts write it: "[1, 2, 3]".
    static std::string shapeText(const Shape& shape);
};

}  // namespace aurivox
