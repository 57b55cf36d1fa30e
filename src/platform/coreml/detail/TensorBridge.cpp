/*
 * Copies values between strided multi-arrays and contiguous float tensors in both directions. The
 * pack calls go through packValues and the unpack calls through unpackValues, and the leading
 * variants differ just in how many values they cover. Each direction tries a packed float32 path
 * first, then a packed float16 run, and otherwise walks the storage offsets with forEachElement
 * while a counter steps through the tensor. The two sides match because both are taken in logical
 * row-major order.
 */
#include "platform/coreml/detail/TensorBridge.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "platform/coreml/Float16.h"
#include "platform/coreml/MLModelError.h"

namespace platform::coreml::detail {

namespace {

constexpr std::size_t kMaxRank = 32;  // the most dimensions an OpenCV tensor has

// Calls body(storageOffset) for the first `limit` logical elements (all of them by default) in
// row-major order, advancing the offset like an odometer instead of recomputing it per element.
template <typename Body>
void forEachElement(const MLMultiArray& array, Body&& body, std::int64_t limit = -1) {
    const auto& shape = array.shape();
    const auto& strides = array.strides();
    if (array.count() == 0) return;
    // A negative or too large limit means the whole array, so the walk stays within the array's
    // logical elements.
    if (limit < 0 || limit > array.count()) limit = array.count();
    const std::size_t rank = shape.size();
    const std::int64_t rowLength = shape[rank - 1];
    const std::int64_t rowStride = strides[rank - 1];
    std::vector<std::int64_t> index(rank, 0);
    std::int64_t rowOffset = 0;
    // The innermost dimension is walked as a row with a fixed stride; the outer dimensions just
    // decide where each row starts. With shape {2, 3} and strides {4, 1} the offsets are 0, 1, 2
    // and then 4, 5, 6, which skips the padding at 3.
    const std::int64_t rows = array.count() / rowLength;
    std::int64_t visited = 0;
    for (std::int64_t row = 0; row < rows && visited < limit; ++row) {
        for (std::int64_t j = 0; j < rowLength && visited < limit; ++j, ++visited) body(rowOffset + j * rowStride);
        // Steps the outer indices from the innermost outwards. An index that reaches its extent
        // gives back all it added to rowOffset and carries into the next dimension; the first one
        // that doesn't overflow ends the carry.
        for (std::size_t k = rank - 1; k-- > 0;) {
            ++index[k];
            rowOffset += strides[k];
            if (index[k] < shape[k]) break;
            rowOffset -= index[k] * strides[k];
            index[k] = 0;
        }
    }
}

// The shape may describe fewer values than the array holds; count, its product, then bounds how
// much is read.
cv::Mat packValues(const MLMultiArray& array, const std::vector<std::int64_t>& shape) {
    if (shape.size() > kMaxRank)
        throw MLModelError(MLModelError::Code::featureType,
                           "A multi-array of rank " + std::to_string(shape.size()) + " cannot reach the network");
    std::vector<int> sizes;
    std::int64_t count = 1;
    for (auto extent : shape) {
        // OpenCV takes extents as int, so a larger one would be cut by the cast below; zero
        // extents are refused as well.
        if (extent <= 0 || extent > std::numeric_limits<int>::max())
            throw MLModelError(MLModelError::Code::featureType,
                               "A multi-array with an extent of " + std::to_string(extent) + " cannot reach the network");
        sizes.push_back(static_cast<int>(extent));
        count *= extent;
    }
    // In a packed array storage order is logical order, so a shorter shape is simply a prefix of
    // the storage. The returned header doesn't own that memory: the array must outlive its use,
    // and writing to the tensor would write to the array.
    if (array.dataType() == MLMultiArrayDataType::float32 && array.isPacked())
        return cv::Mat(static_cast<int>(sizes.size()), sizes.data(), CV_32F, array.dataPointer());
    cv::Mat tensor(static_cast<int>(sizes.size()), sizes.data(), CV_32F);
    float* out = tensor.ptr<float>();
    // Half-precision caches and states are the largest arrays that cross: widened in one run.
    if (array.dataType() == MLMultiArrayDataType::float16 && array.isPacked()) {
        Float16::convert(static_cast<const std::uint16_t*>(array.dataPointer()), out, static_cast<std::size_t>(count));
        return tensor;
    }
    std::int64_t i = 0;
    forEachElement(
        array, [&](std::int64_t offset) { out[i++] = static_cast<float>(array.valueAtStorageOffset(offset)); }, count);
    return tensor;
}

// Writes the first count values; the tensor must hold at least that many, as no path here checks
// it.
void unpackValues(const cv::Mat& tensor, MLMultiArray& array, std::int64_t count) {
    cv::Mat floats;
    if (tensor.type() == CV_32F && tensor.isContinuous()) {
        // Shares the tensor's data without copying; the branch below makes a float copy,
        // contiguous so that one pointer can run through it.
        floats = tensor;
    } else {
        tensor.convertTo(floats, CV_32F);
        if (!floats.isContinuous()) floats = floats.clone();
    }
    const float* in = floats.ptr<float>();
    if (array.dataType() == MLMultiArrayDataType::float32 && array.isPacked()) {
        std::memcpy(array.dataPointer(), in, static_cast<std::size_t>(count) * sizeof(float));
        return;
    }
    if (array.dataType() == MLMultiArrayDataType::float16 && array.isPacked()) {
        Float16::convert(in, static_cast<std::uint16_t*>(array.dataPointer()), static_cast<std::size_t>(count));
        return;
    }
    // The nearbyint call follows the current rounding mode, by default ties to even, so 2.5 is
    // stored as 2 and 3.5 as 4.
    const bool integral = array.dataType() == MLMultiArrayDataType::int32;
    std::int64_t i = 0;
    forEachElement(
        array,
        [&](std::int64_t offset) {
            const float value = in[i++];
            array.setValueAtStorageOffset(offset, integral ? std::nearbyint(static_cast<double>(value)) : value);
        },
        count);
}

}  // namespace

cv::Mat TensorBridge::pack(const MLMultiArray& array) { return packValues(array, array.shape()); }

cv::Mat TensorBridge::packLeading(const MLMultiArray& array, const std::vector<std::int64_t>& shape) {
    return packValues(array, shape);
}

std::vector<std::int64_t> TensorBridge::shapeOf(const cv::Mat& tensor) {
    std::vector<std::int64_t> shape;
    for (int k = 0; k < tensor.dims; ++k) shape.push_back(tensor.size[k]);
    return shape;
}

void TensorBridge::unpack(const cv::Mat& tensor, MLMultiArray& array) { unpackValues(tensor, array, array.count()); }

void TensorBridge::unpackLeading(const cv::Mat& tensor, MLMultiArray& array) {
    // The smaller count wins, so neither side is overrun: a tensor of 2 values changes the first 2
    // of 4 elements.
    unpackValues(tensor, array, std::min<std::int64_t>(static_cast<std::int64_t>(tensor.total()), array.count()));
}

}  // namespace platform::coreml::detail
