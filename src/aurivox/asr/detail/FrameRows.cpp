/*
 * Checks that a three-dimensional model array is large enough and copies single rows of it into
 * float buffers. Callers run the shape check once per array and then copy row by row, because the
 * copy indexes the strides without checking anything.
 */
#include "aurivox/asr/detail/FrameRows.h"

#include <cstring>
#include <string>

#include "aurivox/asr/parakeet/detail/ShapeText.h"
#include "aurivox/shared/ASRError.h"
#include "platform/coreml/Float16.h"

namespace aurivox::detail {
namespace {

using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;

}  // namespace

void FrameRows::require(const MLMultiArray& array, std::string_view what, std::int64_t rows, std::int64_t width,
                        bool exactWidth) {
    const auto& shape = array.shape();
    // With `rows` 0 an array without frames passes, as long as it has a batch dimension of at
    // least 1.
    const bool holds = shape.size() == 3 && shape[0] >= 1 && shape[1] >= rows &&
                       (exactWidth ? shape[2] == width : shape[2] >= width);
    if (!holds) {
        throw ASRError::processingFailed(std::string(what) + " has shape " + shapeListText(array.shape()) +
                                         ", which cannot hold " + std::to_string(rows) + " rows of " +
                                         std::to_string(width) + " values");
    }
}

void FrameRows::copy(const MLMultiArray& array, std::int64_t row, std::int64_t width, float* destination) {
    const auto& strides = array.strides();
    // Strides count elements, not bytes, so the byte pointer is scaled by the element size below.
    // Row 3 with a row stride of 560 starts at element 1680.
    const std::int64_t start = row * strides[1];
    const std::int64_t step = strides[2];
    const auto* bytes = static_cast<const std::byte*>(array.dataPointer());
    switch (array.dataType()) {
        case MLMultiArrayDataType::float32:
            // Only the values within a row must be adjacent for a block copy; gaps between rows
            // are already covered by `start`.
            if (step == 1) {
                std::memcpy(destination, bytes + start * sizeof(float), static_cast<std::size_t>(width) * sizeof(float));
                return;
            }
            break;
        case MLMultiArrayDataType::float16:
            if (step == 1) {
                platform::coreml::Float16::convert(reinterpret_cast<const std::uint16_t*>(bytes) + start, destination,
                                                   static_cast<std::size_t>(width));
                return;
            }
            break;
        case MLMultiArrayDataType::float64:
        case MLMultiArrayDataType::int32:
            break;
    }
    // Reached by rows whose values are spread out and by the types without a block copy.
    for (std::int64_t i = 0; i < width; ++i)
        destination[i] = static_cast<float>(array.valueAtStorageOffset(start + i * step));
}

}  // namespace aurivox::detail
