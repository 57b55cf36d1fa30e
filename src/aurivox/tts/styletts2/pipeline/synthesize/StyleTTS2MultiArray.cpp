/*
 * Converts between plain vectors and Core ML multi-arrays, checking sizes on the way in and
 * normalising element types on the way out. Both factory methods go through one template, which
 * validates the shape against the number of values before it allocates and copies. Extraction
 * takes a bulk path for packed arrays of known types and falls back to indexed reads for the rest,
 * so callers get the same row-major floats either way.
 */
#include "aurivox/tts/styletts2/pipeline/synthesize/StyleTTS2MultiArray.h"

#include <cstring>

#include "aurivox/tts/styletts2/StyleTTS2Error.h"
#include "platform/coreml/Float16.h"

namespace aurivox {

using platform::coreml::Float16;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using platform::coreml::MLMultiArrayPtr;

namespace {

// The element count a shape holds, or -1 when a dimension is negative or the product
// overflows; an empty shape holds one element.
std::int64_t elementCount(const StyleTTS2MultiArray::Shape& shape) {
    std::int64_t count = 1;
    for (const auto extent : shape) {
        if (extent < 0) return -1;
        // Dividing the limit by the extent detects overflow before the multiplication could cause
        // it; an extent of 0 is left out because it cannot be a divisor. A shape [2, 0, 3] counts
        // 0 elements.
        if (extent != 0 && count > INT64_MAX / extent) return -1;
        count *= extent;
    }
    return count;
}

void checkCount(const char* operation, std::size_t values, const StyleTTS2MultiArray::Shape& shape) {
    const auto count = elementCount(shape);
    // The sign is tested first, since -1 cast to unsigned would become a huge count.
    if (count >= 0 && static_cast<std::uint64_t>(count) == values) return;
    throw StyleTTS2Error::invalidTensorShape(operation,
                                             "as many values as " + StyleTTS2MultiArray::shapeText(shape) + " holds",
                                             std::to_string(values) + " values");
}

// T must be the C++ type that matches `dataType`, because the bytes are copied without conversion.
template <typename T>
MLMultiArrayPtr made(const char* operation, const std::vector<T>& values, const StyleTTS2MultiArray::Shape& shape,
                     MLMultiArrayDataType dataType) {
    // Must precede the copy: it guarantees that the new array has room for exactly these values.
    checkCount(operation, values.size(), shape);
    auto array = MLMultiArray::make(shape, dataType);
    // An empty vector may return a null pointer from data(), which memcpy must not receive even
    // for zero bytes.
    if (!values.empty()) std::memcpy(array->dataPointer(), values.data(), values.size() * sizeof(T));
    return array;
}

}  // namespace

MLMultiArrayPtr StyleTTS2MultiArray::makeFloat32(const std::vector<float>& values, const Shape& shape) {
    return made("makeFloat32", values, shape, MLMultiArrayDataType::float32);
}

MLMultiArrayPtr StyleTTS2MultiArray::makeInt32(const std::vector<std::int32_t>& values, const Shape& shape) {
    return made("makeInt32", values, shape, MLMultiArrayDataType::int32);
}

std::vector<float> StyleTTS2MultiArray::extractFloats(const MLMultiArray& array) {
    const auto count = static_cast<std::size_t>(array.count());
    std::vector<float> out(count);
    if (count == 0) return out;
    // Gaps between rows would be read as values by the bulk copies below, so this layout is
    // handled before the raw pointer is touched.
    if (!array.isPacked()) {
        for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<float>(array.value(static_cast<std::int64_t>(i)));
        return out;
    }
    const void* data = array.dataPointer();
    switch (array.dataType()) {
        case MLMultiArrayDataType::float16:
            // Half-precision values are read as their raw 16-bit patterns, since standard C++20
            // has no portable type for them.
            Float16::convert(static_cast<const std::uint16_t*>(data), out.data(), count);
            break;
        case MLMultiArrayDataType::float32: std::memcpy(out.data(), data, count * sizeof(float)); break;
        case MLMultiArrayDataType::float64: {
            const auto* doubles = static_cast<const double*>(data);
            for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<float>(doubles[i]);
            break;
        }
        case MLMultiArrayDataType::int32: {
            const auto* ints = static_cast<const std::int32_t*>(data);
            // A float represents integers exactly only up to 2^24 in magnitude, so 16777217
            // becomes 16777216.
            for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<float>(ints[i]);
            break;
        }
        // Element types without a bulk path are still converted, one indexed read at a time.
        default:
            for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<float>(array.value(static_cast<std::int64_t>(i)));
    }
    return out;
}

StyleTTS2MultiArray::Shape StyleTTS2MultiArray::shape(const MLMultiArray& array) { return array.shape(); }

std::string StyleTTS2MultiArray::shapeText(const Shape& shape) {
    std::string text = "[";
    // An empty shape yields "[]".
    for (std::size_t i = 0; i < shape.size(); ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(shape[i]);
    }
    return text + "]";
}

}  // namespace aurivox
