#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "aurivox/shared/ANEMemoryError.h"
#include "platform/coreml/MLMultiArray.h"

namespace aurivox {

// Stateless operations on model-facing multi-arrays: 64-byte aligned storage with the
// innermost row padded to a multiple of 16 elements, views into another array's storage
// without copying, half-precision conversion and copies between layouts. Safe on any thread
// for distinct arrays.
class ANEMemoryUtils {
public:
    using ANEMemoryError = aurivox::ANEMemoryError;
    using MLMultiArray = platform::coreml::MLMultiArray;
    using MLMultiArrayDataType = platform::coreml::MLMultiArrayDataType;

    // Byte alignment of every allocation, and the granule its size is rounded up to.
    static constexpr std::size_t aneAlignment = 64;
    // The innermost row is padded to a multiple of this many elements.
    static constexpr std::int64_t aneTileSize = 16;

    ANEMemoryUtils() = delete;

    // Bytes per element: float16 2, float64 8, every other type 4.
    static std::size_t getElementSize(MLMultiArrayDataType dataType);

    // Strides for a shape with only the innermost row padded: [1, 3, 10] gives [48, 16, 1],
    // a one-dimensional shape [1], an empty shape an empty list.
    static std::vector<std::int64_t> calculateOptimalStrides(const std::vector<std::int64_t>& shape);

    // A new array with the optimal strides over 64-byte aligned storage of at least 64 bytes,
    // rounded up to a multiple of 64; the array frees the storage when it goes away. With
    // zeroClear every allocated byte is 0. Throws ANEMemoryError(allocationFailed), or the
    // multi-array's own MLModelError for a shape it does not take (the storage is freed then).
    static std::shared_ptr<MLMultiArray> createAlignedArray(const std::vector<std::int64_t>& shape,
                                                            MLMultiArrayDataType dataType, bool zeroClear);

    // A view of the given shape (and strides; by default the view shape's optimal strides)
    // over the source's storage from offset elements on, of the source's type. The view owns no
    // storage; it keeps the source array alive while it exists. Throws
    // ANEMemoryError(invalidShape) when the view would reach past the source's span
    // (strides[0] × shape[0] elements) or the offset is negative.
    static std::shared_ptr<MLMultiArray> createZeroCopyView(const std::shared_ptr<MLMultiArray>& source,
                                                            std::int64_t offset,
                                                            const std::vector<std::int64_t>& shape,
                                                            const std::optional<std::vector<std::int64_t>>& strides = std::nullopt);

    // A new aligned float16 array of the source's shape holding its values rounded to half
    // precision. Throws ANEMemoryError(unsupportedDataType) for a source that is not float32.
    static std::shared_ptr<MLMultiArray> convertToFloat16(const MLMultiArray& source);

    // Copies the values of one array into another of the same shape and type, whatever the two
    // layouts: one block when the strides are equal, row by row otherwise. Throws
    // ANEMemoryError(invalidShape) for different shapes or an innermost stride other than 1, and
    // ANEMemoryError(unsupportedDataType) for different element types.
    static void strideAwareCopy(const MLMultiArray& from, MLMultiArray& to);
};

}  // namespace aurivox
