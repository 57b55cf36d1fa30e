/*
 * Supplies model arrays on top of ANEMemoryUtils, turning its allocation failures into
 * DiarizerError. Pool requests look up a map by name under one lock and reuse an entry only when
 * shape and element type both match; otherwise a fresh zeroed array takes over the name. The float
 * copy and the zero-copy view use neither the pool nor its lock and work on whatever array the
 * caller passes.
 */
#include "aurivox/shared/ANEMemoryOptimizer.h"

#include <cstring>

#include "aurivox/diarizer/DiarizerError.h"
#include "aurivox/shared/ANEMemoryUtils.h"

namespace aurivox {

using platform::coreml::MLMultiArrayDataType;

std::shared_ptr<platform::coreml::MLMultiArray> ANEMemoryOptimizer::createAlignedArray(
    const std::vector<std::int64_t>& shape, MLMultiArrayDataType dataType) {
    try {
        return ANEMemoryUtils::createAlignedArray(shape, dataType, true);
    } catch (...) {
        // Catches everything, the multi-array's own shape error included, so callers handle a
        // single error; the original cause is not carried along.
        throw DiarizerError::memoryAllocationFailed();
    }
}

std::shared_ptr<platform::coreml::MLMultiArray> ANEMemoryOptimizer::getPooledBuffer(
    const std::string& key, const std::vector<std::int64_t>& shape, MLMultiArrayDataType dataType) {
    std::lock_guard lock(bufferLock_);
    if (auto it = bufferPool_.find(key);
        it != bufferPool_.end() && it->second->shape() == shape && it->second->dataType() == dataType)
        return it->second;
    // Runs with bufferLock_ held, and that mutex is not recursive, so createAlignedArray must not
    // take it. Allocating before the map is touched keeps the old entry if this throws.
    auto array = createAlignedArray(shape, dataType);
    bufferPool_[key] = array;
    return array;
}

void ANEMemoryOptimizer::initializePooledBuffer(const std::string& key, const std::vector<std::int64_t>& shape,
                                                MLMultiArrayDataType dataType) {
    std::lock_guard lock(bufferLock_);
    auto array = createAlignedArray(shape, dataType);
    bufferPool_[key] = std::move(array);
}

void ANEMemoryOptimizer::clearBufferPool() {
    std::lock_guard lock(bufferLock_);
    bufferPool_.clear();
}

void ANEMemoryOptimizer::optimizedCopy(std::span<const float> from, MLMultiArray& to, std::int64_t offset, bool pad) {
    if (to.dataType() != MLMultiArrayDataType::float32) return;
    const std::int64_t count = to.count();
    if (offset < 0 || offset > count) return;
    // With count 10 and offset 4, a source of 3 floats copies 3 and leaves a rest of 3; a source
    // of 8 copies 6 and leaves none.
    const std::int64_t copyCount = std::min<std::int64_t>(count - offset, static_cast<std::int64_t>(from.size()));
    const std::int64_t rest = pad ? count - offset - copyCount : 0;
    auto* destination = static_cast<float*>(to.dataPointer());

    if (to.isPacked()) {
        if (copyCount > 0) std::memcpy(destination + offset, from.data(), static_cast<std::size_t>(copyCount) * sizeof(float));
        if (rest > 0) std::memset(destination + offset + copyCount, 0, static_cast<std::size_t>(rest) * sizeof(float));
        return;
    }
    // A padded destination: each logical element goes to its own place, padding untouched.
    for (std::int64_t i = 0; i < copyCount; ++i) destination[to.storageOffset(offset + i)] = from[static_cast<std::size_t>(i)];
    for (std::int64_t i = 0; i < rest; ++i) destination[to.storageOffset(offset + copyCount + i)] = 0.0f;
}

std::shared_ptr<platform::coreml::MLMultiArray> ANEMemoryOptimizer::createZeroCopyView(
    const std::shared_ptr<MLMultiArray>& source, const std::vector<std::int64_t>& shape, std::int64_t offset) {
    const auto strides = ANEMemoryUtils::calculateOptimalStrides(shape);
    // Both spans include row padding: a [2, 10] view has strides [16, 1] and needs 32 elements, so
    // over a source spanning 64, offset 32 fits and 33 throws.
    const std::int64_t needed = shape.empty() ? 0 : strides[0] * shape[0];
    const std::int64_t available = source->shape().empty() ? 0 : source->strides()[0] * source->shape()[0];
    if (offset < 0 || available < offset + needed) throw DiarizerError::invalidArrayBounds();
    void* start = static_cast<char*>(source->dataPointer()) +
                  offset * static_cast<std::int64_t>(ANEMemoryUtils::getElementSize(source->dataType()));
    return MLMultiArray::make(start, shape, source->dataType(), strides, {}, source);
}

}  // namespace aurivox
