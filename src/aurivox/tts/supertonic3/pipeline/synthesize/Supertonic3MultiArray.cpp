/*
 * Copies flat value lists into new multi-arrays and reads multi-arrays back as flat float lists.
 * Both builders share one template, which compares the shape's product with the number of values
 * before it allocates, so the raw copy fills the new array exactly. Reading takes one of two
 * routes: element by element through the strides, or, for packed storage only, straight over the
 * buffer by element type.
 */
#include "aurivox/tts/supertonic3/pipeline/synthesize/Supertonic3MultiArray.h"

#include <cstring>
#include <string>

#include "aurivox/tts/supertonic3/Supertonic3Error.h"
#include "platform/coreml/Float16.h"

namespace aurivox::Supertonic3MultiArray {

namespace {

using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using platform::coreml::MLMultiArrayPtr;

// T must be the C++ type that `type` stands for: the values are copied as raw bytes and nothing is
// converted.
template <typename T>
MLMultiArrayPtr make(std::span<const T> values, const Shape& shape, MLMultiArrayDataType type, const char* stage) {
    // A negative extent, or a product past 64 bits, counts no values at all.
    std::int64_t product = 1;
    bool counted = true;
    for (const std::int64_t extent : shape) {
        if (extent < 0 || __builtin_mul_overflow(product, extent, &product)) counted = false;
    }
    // The flag matters because a wrapped product can match by chance: 2^32 x 2^32 wraps to 0 and
    // would pass for an empty list.
    if (!counted || static_cast<std::uint64_t>(product) != values.size()) {
        throw Supertonic3Error::invalidTensorShape(
            stage, (counted ? std::to_string(product) : std::string("none")) + " (shape " +
                       Supertonic3Error::listText(shape) + ")",
            std::to_string(values.size()));
    }
    MLMultiArrayPtr array = MLMultiArray::make(shape.empty() ? Shape{1} : shape, type);
    // An empty span may carry a null pointer, which memcpy must not be given even for zero bytes.
    if (!values.empty()) std::memcpy(array->dataPointer(), values.data(), values.size_bytes());
    return array;
}

// Reads as many elements as `out` already holds, so the caller sizes it first. T must be the
// array's element type.
template <typename T, typename Convert>
void readPacked(const MLMultiArray& array, std::vector<float>& out, Convert convert) {
    const auto* data = static_cast<const T*>(array.dataPointer());
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = convert(data[i]);
}

}  // namespace

MLMultiArrayPtr makeFloat32(std::span<const float> values, const Shape& shape) {
    return make(values, shape, MLMultiArrayDataType::float32, "makeFloat32");
}

MLMultiArrayPtr makeInt32(std::span<const std::int32_t> values, const Shape& shape) {
    return make(values, shape, MLMultiArrayDataType::int32, "makeInt32");
}

std::vector<float> extractFloats(const MLMultiArray& array) {
    std::vector<float> out(static_cast<std::size_t>(array.count()));
    if (out.empty()) return out;
    if (!array.isPacked()) {
        // Strided or padded storage: element by element through the strides.
        for (std::size_t i = 0; i < out.size(); ++i) {
            out[i] = static_cast<float>(array.value(static_cast<std::int64_t>(i)));
        }
        return out;
    }
    // An element type without a case here would leave the zeros the vector was created with.
    switch (array.dataType()) {
        case MLMultiArrayDataType::float32:
            std::memcpy(out.data(), array.dataPointer(), out.size() * sizeof(float));
            break;
        case MLMultiArrayDataType::float16:
            platform::coreml::Float16::convert(static_cast<const std::uint16_t*>(array.dataPointer()), out.data(),
                                               out.size());
            break;
        case MLMultiArrayDataType::float64:
            readPacked<double>(array, out, [](double v) { return static_cast<float>(v); });
            break;
        case MLMultiArrayDataType::int32:
            // Floats hold whole numbers exactly only up to 2^24, so 16777217 comes out as
            // 16777216.
            readPacked<std::int32_t>(array, out, [](std::int32_t v) { return static_cast<float>(v); });
            break;
    }
    return out;
}

}  // namespace aurivox::Supertonic3MultiArray
