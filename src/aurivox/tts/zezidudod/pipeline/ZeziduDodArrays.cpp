/*
 * Builds the multi-arrays for the model stages and reads results back into plain floats. Every
 * builder gets its memory from makeArray, then fills it from a span or from another array.
 * Conversions take a bulk path when memory order equals logical order and the type pair is
 * float16, float32 or a plain copy; otherwise values go one by one through their logical index.
 * isContiguous decides between the two, so a bulk copy never runs over padded or permuted strides.
 */
#include "aurivox/tts/zezidudod/pipeline/ZeziduDodArrays.h"

#include <cassert>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/coreml/Float16.h"

namespace aurivox::ZeziduDodArrays {

using platform::coreml::Float16;

namespace {

// Gives 0 for a type outside the four cases, which makeArray takes as a sign not to allocate by
// itself.
std::size_t elementSize(MLMultiArrayDataType type) {
    switch (type) {
        case MLMultiArrayDataType::float16: return 2;
        case MLMultiArrayDataType::float32:
        case MLMultiArrayDataType::int32: return 4;
        case MLMultiArrayDataType::float64: return 8;
    }
    return 0;
}

// An empty shape gives 1, the empty product, and an extent of 0 gives 0.
std::int64_t elementCount(const Shape& shape) {
    std::int64_t count = 1;
    for (auto extent : shape) count *= extent;
    return count;
}

// Element by element through each value at its logical index.
void genericCopy(const MLMultiArray& source, MLMultiArray& target, std::int64_t count) {
    for (std::int64_t i = 0; i < count; ++i) target.setValue(i, source.value(i));
}

}  // namespace

MLMultiArrayPtr makeArray(const Shape& shape, MLMultiArrayDataType dataType) {
    const std::size_t size = elementSize(dataType);
    if (size == 0) return MLMultiArray::make(shape, dataType);
    // Runs before the byte count is worked out, so a shape refused here never reaches the
    // multiplication or the allocation.
    MLMultiArray::checkLayout(shape, MLMultiArray::packedStrides(shape));
    const std::size_t bytes = static_cast<std::size_t>(elementCount(shape)) * size + spareBytes;
    // std::aligned_alloc needs a size that is a multiple of the alignment. Three float32 values
    // take 12 + 16384 = 16396 bytes, rounded up to 16448, which is 257 * 64.
    const std::size_t rounded = (bytes + alignment - 1) / alignment * alignment;
    void* block = std::aligned_alloc(alignment, rounded);
    if (block == nullptr) throw std::bad_alloc();
    // Clears the rounded size, so the spare bytes and the rounding gap are zero too.
    std::memset(block, 0, rounded);
    try {
        return MLMultiArray::make(block, shape, dataType, MLMultiArray::packedStrides(shape),
                                  [](void* bytes) { std::free(bytes); });
    } catch (...) {
        // When make throws there is no array to own the block, so it is released here before the
        // error goes on.
        std::free(block);
        throw;
    }
}

bool isContiguous(const MLMultiArray& array) {
    const auto& shape = array.shape();
    const auto& strides = array.strides();
    if (shape.size() != strides.size()) return false;
    std::int64_t expected = 1;
    // Walks from the innermost dimension outwards, with expected as the product of the extents
    // passed so far. Shape {2, 1, 3} with strides {3, 99, 1} passes, since the stride of an extent
    // of 1 is never stepped over; strides {4, 4, 1} fail at the outer dimension, where 3 is
    // expected.
    for (std::size_t k = shape.size(); k-- > 0;) {
        if (shape[k] > 1 && strides[k] != expected) return false;
        expected *= shape[k] > 1 ? shape[k] : 1;
    }
    return true;
}

MLMultiArrayPtr int32Array(const Shape& shape, std::span<const std::int32_t> values) {
    assert(elementCount(shape) == static_cast<std::int64_t>(values.size()));
    auto array = makeArray(shape, MLMultiArrayDataType::int32);
    // The length comes from values, not from the shape, so the equality asserted above keeps the
    // write inside the array.
    std::memcpy(array->dataPointer(), values.data(), values.size_bytes());
    return array;
}

MLMultiArrayPtr float32Array(const Shape& shape, std::span<const float> values) {
    assert(elementCount(shape) == static_cast<std::int64_t>(values.size()));
    auto array = makeArray(shape, MLMultiArrayDataType::float32);
    std::memcpy(array->dataPointer(), values.data(), values.size_bytes());
    return array;
}

MLMultiArrayPtr float16Array(const Shape& shape, std::span<const float> values) {
    assert(elementCount(shape) == static_cast<std::int64_t>(values.size()));
    auto array = makeArray(shape, MLMultiArrayDataType::float16);
    Float16::convert(values.data(), static_cast<std::uint16_t*>(array->dataPointer()), values.size());
    return array;
}

namespace {

MLMultiArrayPtr copied(const Shape& shape, const MLMultiArray& source, MLMultiArrayDataType type) {
    const std::int64_t count = elementCount(shape);
    assert(count == source.count());
    auto target = makeArray(shape, type);
    // Bulk copies walk raw memory, so both sides must be packed; a strided source is read by
    // logical index and comes out packed.
    if (!isContiguous(source) || !isContiguous(*target)) {
        genericCopy(source, *target, count);
        return target;
    }
    const auto n = static_cast<std::size_t>(count);
    const auto from = source.dataType();
    if (from == type) {
        std::memcpy(target->dataPointer(), source.dataPointer(), n * elementSize(type));
    } else if (from == MLMultiArrayDataType::float32 && type == MLMultiArrayDataType::float16) {
        Float16::convert(static_cast<const float*>(source.dataPointer()),
                         static_cast<std::uint16_t*>(target->dataPointer()), n);
    } else if (from == MLMultiArrayDataType::float16 && type == MLMultiArrayDataType::float32) {
        Float16::convert(static_cast<const std::uint16_t*>(source.dataPointer()),
                         static_cast<float*>(target->dataPointer()), n);
    } else {
        // Reached by packed sources of other types, such as int32 or float64 going to float32.
        genericCopy(source, *target, count);
    }
    return target;
}

}  // namespace

MLMultiArrayPtr float16Array(const Shape& shape, const MLMultiArray& source) {
    return copied(shape, source, MLMultiArrayDataType::float16);
}

MLMultiArrayPtr float32Array(const Shape& shape, const MLMultiArray& source) {
    return copied(shape, source, MLMultiArrayDataType::float32);
}

std::vector<float> readFloats(const MLMultiArray& array) {
    const auto n = static_cast<std::size_t>(array.count());
    std::vector<float> values(n);
    if (isContiguous(array) && array.dataType() == MLMultiArrayDataType::float32) {
        std::memcpy(values.data(), array.dataPointer(), n * sizeof(float));
    } else if (isContiguous(array) && array.dataType() == MLMultiArrayDataType::float16) {
        Float16::convert(static_cast<const std::uint16_t*>(array.dataPointer()), values.data(), n);
    } else {
        // Strided arrays and the types without a bulk path end here; float64 values are narrowed
        // to float.
        for (std::size_t i = 0; i < n; ++i) values[i] = static_cast<float>(array.value(static_cast<std::int64_t>(i)));
    }
    return values;
}

}  // namespace aurivox::ZeziduDodArrays
