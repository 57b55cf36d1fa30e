/*
 * Creates, addresses and converts the elements of typed N-dimensional arrays. The factories check
 * the layout first, then hand storage, shape and strides to the constructor, which derives the
 * element count and the storage span once. Access by linear index goes in two steps: the index is
 * range-checked and mapped through the strides to a storage offset, then the element type picks
 * how the value there is read or written. The accessors that take a storage offset skip the first
 * step, so their callers must supply offsets inside the span.
 */
#include "platform/coreml/MLMultiArray.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "platform/coreml/Float16.h"
#include "platform/coreml/MLModelError.h"

namespace platform::coreml {

namespace {

std::string describe(const std::vector<std::int64_t>& values) {
    std::string text = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) text += ", ";
        text += std::to_string(values[i]);
    }
    return text + "]";
}

// a × b, or none on overflow (both non-negative).
bool multiplyChecked(std::int64_t a, std::int64_t b, std::int64_t& result) {
    // The builtin returns true on overflow, hence the negation; result is then a wrapped value
    // that must not be used.
    return !__builtin_mul_overflow(a, b, &result);
}

std::int32_t toInt32(double value) {
    // NaN has to go first: it fails both comparisons below and would reach the cast, which is
    // undefined for NaN and for values out of range.
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    // The cast drops the fraction, so 3.9 gives 3 and -3.9 gives -3.
    return static_cast<std::int32_t>(value);
}

// Elements the storage of a layout spans: past its last element and past every dimension's
// extent times its stride, so a padded row is counted whole.
std::int64_t storageSpan(const std::vector<std::int64_t>& shape, const std::vector<std::int64_t>& strides) {
    std::int64_t count = 1;
    for (auto extent : shape) count *= extent;
    // With a zero extent there is no last element, and shape[k] - 1 below would be -1.
    if (count == 0) return 0;
    std::int64_t last = 0;
    std::int64_t outer = 0;
    for (std::size_t k = 0; k < shape.size(); ++k) {
        // The last element has the highest index in each dimension. For shape [2, 3] with strides
        // [4, 1] its offset is 1 × 4 + 2 × 1 = 6, so 7 elements reach it, while outer is 2 × 4 =
        // 8; the span is 8 and takes in the padding that ends the second row.
        last += (shape[k] - 1) * strides[k];
        outer = std::max(outer, shape[k] * strides[k]);
    }
    return std::max(outer, last + 1);
}

}  // namespace

std::vector<std::int64_t> MLMultiArray::packedStrides(const std::vector<std::int64_t>& shape) {
    std::vector<std::int64_t> strides(shape.size(), 1);
    // Runs from the last dimension back, each stride built from the one after it: shape [2, 3, 4]
    // gives [12, 4, 1]. Shapes with one dimension or none skip the loop.
    for (std::size_t k = shape.size(); k-- > 1;) strides[k - 1] = strides[k] * shape[k];
    return strides;
}

void MLMultiArray::checkLayout(const std::vector<std::int64_t>& shape, const std::vector<std::int64_t>& strides) {
    if (shape.empty()) throw MLModelError(MLModelError::Code::generic, "A multi-array needs at least one dimension");
    // The loop below indexes both lists with one counter, so their lengths must agree before it
    // starts. A zero extent or a zero stride passes.
    if (shape.size() != strides.size())
        throw MLModelError(MLModelError::Code::generic, "Multi-array shape " + describe(shape) + " and strides " +
                                                            describe(strides) + " differ in length");
    for (std::size_t k = 0; k < shape.size(); ++k) {
        if (shape[k] < 0 || strides[k] < 0)
            throw MLModelError(MLModelError::Code::generic, "Multi-array shape " + describe(shape) + " with strides " +
                                                                describe(strides) + " has a negative entry");
        std::int64_t extent = 0;
        // The limit is read only when the multiplication did not overflow. A dimension may span up
        // to 2^56 elements, which at 8 bytes each is 2^59 bytes and still fits in 64 bits.
        if (!multiplyChecked(shape[k], strides[k], extent) || extent > (std::int64_t{1} << 56))
            throw MLModelError(MLModelError::Code::generic,
                               "Multi-array shape " + describe(shape) + " is too large to address");
    }
}

std::shared_ptr<MLMultiArray> MLMultiArray::make(std::vector<std::int64_t> shape, MLMultiArrayDataType dataType) {
    // Computed before the call, because shape is moved from in the next statement.
    auto strides = packedStrides(shape);
    return make(std::move(shape), dataType, std::move(strides));
}

std::shared_ptr<MLMultiArray> MLMultiArray::make(std::vector<std::int64_t> shape, MLMultiArrayDataType dataType,
                                                 std::vector<std::int64_t> strides) {
    checkLayout(shape, strides);
    const std::int64_t elements = storageSpan(shape, strides);
    // At least one byte is requested, since calloc may return null for a size of zero and an empty
    // array would then look like a failed allocation.
    const std::size_t bytes = std::max<std::size_t>(1, static_cast<std::size_t>(elements) * elementByteCount(dataType));
    // All bits zero reads as 0 in each of the four element types, so no typed fill is needed.
    void* memory = std::calloc(1, bytes);
    if (!memory) throw MLModelError(MLModelError::Code::generic, "Could not allocate a multi-array of " + describe(shape));
    return std::make_shared<MLMultiArray>(Passkey{}, memory, std::move(shape), dataType, std::move(strides),
                                          [](void* p) { std::free(p); }, nullptr);
}

std::shared_ptr<MLMultiArray> MLMultiArray::make(void* dataPointer, std::vector<std::int64_t> shape,
                                                 MLMultiArrayDataType dataType, std::vector<std::int64_t> strides,
                                                 Deallocator deallocator, std::shared_ptr<const void> keepAlive) {
    // A rejected layout or pointer throws before any array exists, so the deallocator does not run
    // and the storage stays with the caller.
    checkLayout(shape, strides);
    std::int64_t elements = 1;
    for (auto extent : shape) elements *= extent;
    // A null pointer is accepted only when some extent is 0, as no element can then be addressed.
    if (!dataPointer && elements > 0)
        throw MLModelError(MLModelError::Code::generic, "A multi-array of " + describe(shape) + " needs storage");
    return std::make_shared<MLMultiArray>(Passkey{}, dataPointer, std::move(shape), dataType, std::move(strides),
                                          std::move(deallocator), std::move(keepAlive));
}

MLMultiArray::MLMultiArray(Passkey, void* dataPointer, std::vector<std::int64_t> shape, MLMultiArrayDataType dataType,
                           std::vector<std::int64_t> strides, Deallocator deallocator,
                           std::shared_ptr<const void> keepAlive)
    : data_(dataPointer),
      shape_(std::move(shape)),
      strides_(std::move(strides)),
      dataType_(dataType),
      deallocator_(std::move(deallocator)),
      keepAlive_(std::move(keepAlive)) {
    // The body reads the members, not the parameters, which the initialisers have moved from.
    count_ = 1;
    for (auto extent : shape_) count_ *= extent;
    storageElements_ = storageSpan(shape_, strides_);
}

MLMultiArray::~MLMultiArray() {
    // Runs before the members are destroyed, so whatever keepAlive_ holds is still alive while the
    // deallocator works.
    if (deallocator_) deallocator_(data_);
}

// Compares the strides exactly, even in dimensions of extent 1: shape [1, 3] with strides [8, 1]
// counts as not packed, because the packed strides are [3, 1].
bool MLMultiArray::isPacked() const { return strides_ == packedStrides(shape_); }

std::int64_t MLMultiArray::storageOffset(std::int64_t linearIndex) const {
    // This check also guards the division below: a zero extent makes count_ 0, so no index passes
    // and nothing is divided by zero.
    if (linearIndex < 0 || linearIndex >= count_)
        throw MLModelError(MLModelError::Code::generic, "Multi-array index " + std::to_string(linearIndex) +
                                                            " is outside 0..<" + std::to_string(count_));
    std::int64_t offset = 0;
    for (std::size_t k = shape_.size(); k-- > 0;) {
        // Peels off one coordinate per dimension, the fastest first. With shape [2, 3] and strides
        // [4, 1], index 5 gives 5 % 3 = 2, then 5 / 3 = 1, so the offset is 2 × 1 + 1 × 4 = 6.
        offset += (linearIndex % shape_[k]) * strides_[k];
        linearIndex /= shape_[k];
    }
    return offset;
}

double MLMultiArray::value(std::int64_t linearIndex) const { return valueAtStorageOffset(storageOffset(linearIndex)); }

void MLMultiArray::setValue(std::int64_t linearIndex, double newValue) {
    setValueAtStorageOffset(storageOffset(linearIndex), newValue);
}

double MLMultiArray::valueAtStorageOffset(std::int64_t offset) const {
    switch (dataType_) {
        // Half-precision elements are kept as raw 16-bit patterns and converted on each access.
        case MLMultiArrayDataType::float16: return Float16::toFloat(static_cast<const std::uint16_t*>(data_)[offset]);
        case MLMultiArrayDataType::float32: return static_cast<const float*>(data_)[offset];
        case MLMultiArrayDataType::float64: return static_cast<const double*>(data_)[offset];
        case MLMultiArrayDataType::int32: return static_cast<const std::int32_t*>(data_)[offset];
    }
    return 0;
}

void MLMultiArray::setValueAtStorageOffset(std::int64_t offset, double newValue) {
    switch (dataType_) {
        case MLMultiArrayDataType::float16:
            static_cast<std::uint16_t*>(data_)[offset] = Float16::fromFloat(static_cast<float>(newValue));
            break;
        case MLMultiArrayDataType::float32: static_cast<float*>(data_)[offset] = static_cast<float>(newValue); break;
        case MLMultiArrayDataType::float64: static_cast<double*>(data_)[offset] = newValue; break;
        case MLMultiArrayDataType::int32: static_cast<std::int32_t*>(data_)[offset] = toInt32(newValue); break;
    }
}

}  // namespace platform::coreml
