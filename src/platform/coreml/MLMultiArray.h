#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/coreml/MLMultiArrayDataType.h"

namespace platform::coreml {

// A typed N-dimensional array, the value type of every model input and output. Like the
// platform's class it is a reference object: code shares it through std::shared_ptr and two
// holders of one pointer see the same elements. Shape and strides are counted in elements;
// strides may be padded (an innermost row longer than its extent) or otherwise non-packed,
// and every operation honours them.
//
// Linear indices run over the logical elements in row-major order of the shape (the last
// dimension fastest); they are mapped through the strides, so padding is never read or written
// by subscripting. Boxed values are doubles, which hold every value of the four element types
// exactly. Writing converts: float16 rounds to nearest even, int32 truncates toward zero and
// saturates at the type's limits (NaN becomes 0).
//
// Threads: an array holds no lock; callers that share one must not write it concurrently.
class MLMultiArray {
    struct Passkey {};

public:
    // Called with the data pointer when the array is destroyed.
    using Deallocator = std::function<void(void* bytes)>;

    // A new array owning zero-filled storage with packed row-major strides.
    // Throws MLModelError for a malformed shape.
    static std::shared_ptr<MLMultiArray> make(std::vector<std::int64_t> shape, MLMultiArrayDataType dataType);
    // The same with the given strides: the zero-filled storage spans storageElementCount()
    // elements, padding included.
    static std::shared_ptr<MLMultiArray> make(std::vector<std::int64_t> shape, MLMultiArrayDataType dataType,
                                              std::vector<std::int64_t> strides);

    // An array over storage the caller provides. The deallocator (may be empty) runs when the
    // array goes away; keepAlive, when given, is held for the array's lifetime, so a view into
    // another array's storage can keep that array alive without owning its memory.
    // Throws MLModelError for a malformed layout or a null pointer with elements to address.
    static std::shared_ptr<MLMultiArray> make(void* dataPointer, std::vector<std::int64_t> shape,
                                              MLMultiArrayDataType dataType, std::vector<std::int64_t> strides,
                                              Deallocator deallocator = {}, std::shared_ptr<const void> keepAlive = {});

    // Row-major strides with no padding: the last 1, each one before it the product of the
    // extents after it.
    static std::vector<std::int64_t> packedStrides(const std::vector<std::int64_t>& shape);

    // Throws MLModelError unless the shape has at least one dimension, no extent or stride is
    // negative, shape and strides have the same length, and the addressed span fits in memory.
    static void checkLayout(const std::vector<std::int64_t>& shape, const std::vector<std::int64_t>& strides);

    MLMultiArray(Passkey, void* dataPointer, std::vector<std::int64_t> shape, MLMultiArrayDataType dataType,
                 std::vector<std::int64_t> strides, Deallocator deallocator, std::shared_ptr<const void> keepAlive);
    ~MLMultiArray();
    MLMultiArray(const MLMultiArray&) = delete;
    MLMultiArray& operator=(const MLMultiArray&) = delete;

    const std::vector<std::int64_t>& shape() const { return shape_; }
    const std::vector<std::int64_t>& strides() const { return strides_; }
    MLMultiArrayDataType dataType() const { return dataType_; }
    void* dataPointer() const { return data_; }

    // Number of logical elements: the product of the extents.
    std::int64_t count() const { return count_; }

    // Elements the storage spans from the data pointer, padding included: the largest of
    // strides[k] × shape[k] and the offset past the last element (0 when count is 0).
    std::int64_t storageElementCount() const { return storageElements_; }
    std::size_t storageByteCount() const {
        return static_cast<std::size_t>(storageElements_) * elementByteCount(dataType_);
    }

    // True when the strides are the packed row-major strides of the shape.
    bool isPacked() const;

    // Storage offset (in elements) of a logical element. Throws MLModelError when the index
    // is outside 0 ..< count.
    std::int64_t storageOffset(std::int64_t linearIndex) const;

    // Linear subscripting with boxed values. Throws MLModelError for an index out of range.
    double value(std::int64_t linearIndex) const;
    void setValue(std::int64_t linearIndex, double newValue);

    // Reading and writing by storage offset, without a range check (for bulk loops that
    // computed their offsets from shape and strides).
    double valueAtStorageOffset(std::int64_t offset) const;
    void setValueAtStorageOffset(std::int64_t offset, double newValue);

private:
    void* data_;
    std::vector<std::int64_t> shape_;
    std::vector<std::int64_t> strides_;
    MLMultiArrayDataType dataType_;
    Deallocator deallocator_;
    std::shared_ptr<const void> keepAlive_;
    std::int64_t count_ = 0;
    std::int64_t storageElements_ = 0;
};

using MLMultiArrayPtr = std::shared_ptr<MLMultiArray>;

}  // namespace platform::coreml
