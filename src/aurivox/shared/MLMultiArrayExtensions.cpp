/*
 * Touches, fills and copies multi-arrays, with block operations where the memory layout allows
 * them. resetData and copyData first test the layout with isContiguousStorage, then either work on
 * the raw storage or go element by element through the array's own indexing. The slow path is what
 * keeps padded rows correct.
 */
#include "aurivox/shared/MLMultiArrayExtensions.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "aurivox/shared/ANEMemoryUtils.h"

namespace aurivox {

using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;

namespace {

// The storage is one run of exactly count elements.
bool isContiguousStorage(const MLMultiArray& array, std::size_t elementSize) {
    // A 2 x 3 float32 array passes with 6 x 4 = 24 bytes; with each row padded to 64 bytes it
    // holds more than that and fails.
    return array.dataPointer() != nullptr &&
           array.storageByteCount() == static_cast<std::size_t>(array.count()) * elementSize;
}

// T must match the array's element type and the storage must be contiguous, since the fill runs
// over count adjacent elements.
template <typename T>
void fillWith(MLMultiArray& array, T value) {
    auto* elements = static_cast<T*>(array.dataPointer());
    std::fill(elements, elements + array.count(), value);
}

}  // namespace

void prefetchToNeuralEngine(const MLMultiArray& array) {
    if (array.count() < 1) return;
    // volatile keeps the compiler from dropping reads whose results are unused.
    [[maybe_unused]] volatile double first = array.value(0);
    [[maybe_unused]] volatile double last = array.value(array.count() - 1);
}

void resetData(MLMultiArray& array, double value) {
    const std::size_t e = ANEMemoryUtils::getElementSize(array.dataType());
    if (isContiguousStorage(array, e)) {
        // Zero is all zero bits in each element type, so no conversion is needed; -0.0 compares
        // equal too and is stored as +0.0.
        if (value == 0.0) {
            std::memset(array.dataPointer(), 0, array.storageByteCount());
            return;
        }
        switch (array.dataType()) {
            case MLMultiArrayDataType::int32:
            case MLMultiArrayDataType::float64:
            case MLMultiArrayDataType::float32: {
                // The element's form of the value, made by the array's own conversion.
                array.setValueAtStorageOffset(0, value);
                // The int32 form is read back from element 0, and fillWith takes it by value, so
                // overwriting that element does no harm.
                if (array.dataType() == MLMultiArrayDataType::int32)
                    fillWith(array, *static_cast<const std::int32_t*>(array.dataPointer()));
                else if (array.dataType() == MLMultiArrayDataType::float64)
                    fillWith(array, value);
                else
                    fillWith(array, static_cast<float>(value));
                return;
            }
            case MLMultiArrayDataType::float16: break;
        }
    }
    for (std::int64_t i = 0; i < array.count(); ++i) array.setValue(i, value);
}

void copyData(MLMultiArray& array, const MLMultiArray& from) {
    const std::size_t e = ANEMemoryUtils::getElementSize(array.dataType());
    if (array.dataType() == from.dataType() && array.shape() == from.shape() && array.strides() == from.strides() &&
        isContiguousStorage(array, e)) {
        std::memmove(array.dataPointer(), from.dataPointer(), from.storageByteCount());
        return;
    }
    // All values are read before the first is written, so overlapping arrays copy correctly and a
    // failed read leaves the receiver unchanged.
    std::vector<double> values;
    values.reserve(static_cast<std::size_t>(array.count()));
    for (std::int64_t i = 0; i < array.count(); ++i) values.push_back(from.value(i));
    for (std::int64_t i = 0; i < array.count(); ++i) array.setValue(i, values[static_cast<std::size_t>(i)]);
}

}  // namespace aurivox
