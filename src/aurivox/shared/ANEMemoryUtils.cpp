/*
 * Allocates, views, converts and copies multi-arrays whose rows may be padded.
 * calculateOptimalStrides fixes the layout that new arrays and default views get, and the span
 * helpers turn a layout into the element counts used for bounds checks and whole-block conversion.
 * Conversion and copying share one plan: equal strides are handled as a single run, while
 * differing strides go through detail::forEachRow, which supplies the start of each row in both
 * arrays. No state is kept between calls.
 */
#include "aurivox/shared/ANEMemoryUtils.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "aurivox/shared/detail/RowWalk.h"
#include "platform/coreml/Float16.h"

namespace aurivox {

using platform::coreml::Float16;

namespace {

// strides[0] × shape[0], the element span of a row-major layout (0 for an empty shape).
std::int64_t outerSpan(const std::vector<std::int64_t>& shape, const std::vector<std::int64_t>& strides) {
    if (shape.empty() || strides.empty()) return 0;
    return strides[0] * shape[0];
}

// One past the last element a layout addresses (0 when it addresses none).
std::int64_t addressedSpan(const std::vector<std::int64_t>& shape, const std::vector<std::int64_t>& strides) {
    if (shape.empty() || shape.size() != strides.size()) return 0;
    // Adds up the offset of the last element in every dimension. Shape [2, 3] with strides [1, 4]
    // gives 1 + 8 = 9, so the span is 10, although strides[0] × shape[0] is only 2.
    std::int64_t last = 0;
    for (std::size_t k = 0; k < shape.size(); ++k) {
        if (shape[k] <= 0) return 0;
        last += (shape[k] - 1) * strides[k];
    }
    return last + 1;
}

}  // namespace

std::size_t ANEMemoryUtils::getElementSize(MLMultiArrayDataType dataType) {
    switch (dataType) {
        case MLMultiArrayDataType::float16: return 2;
        case MLMultiArrayDataType::float64: return 8;
        default: return 4;
    }
}

std::vector<std::int64_t> ANEMemoryUtils::calculateOptimalStrides(const std::vector<std::int64_t>& shape) {
    const std::size_t n = shape.size();
    std::vector<std::int64_t> strides(n, 1);
    if (n < 2) return strides;
    const std::int64_t last = shape[n - 1];
    // Rounds up to the next multiple of 16: 10 becomes 16, while 32 stays 32 and 0 stays 0.
    // One-dimensional shapes have returned above and get no padding.
    const std::int64_t padded = last % aneTileSize == 0 ? last : (last / aneTileSize + 1) * aneTileSize;
    strides[n - 2] = padded;
    // The decrement sits in the condition, so the body runs from n - 3 down to 0 and not at all
    // for two dimensions, without the unsigned index wrapping inside it. For [2, 3, 10],
    // strides[0] = 16 × 3 = 48.
    for (std::size_t k = n - 2; k-- > 0;) strides[k] = strides[k + 1] * shape[k + 1];
    return strides;
}

std::shared_ptr<platform::coreml::MLMultiArray> ANEMemoryUtils::createAlignedArray(
    const std::vector<std::int64_t>& shape, MLMultiArrayDataType dataType, bool zeroClear) {
    // Negative extents are turned away before the size arithmetic, where casting a negative
    // element count to size_t would give a huge number.
    const auto strides = calculateOptimalStrides(shape);
    for (auto extent : shape)
        if (extent < 0) MLMultiArray::checkLayout(shape, strides);  // the multi-array's own error

    // elements × element size, rounded up to the alignment, never below it. A size that does
    // not fit in memory is an allocation that cannot succeed.
    std::int64_t elements = 0;
    if (!shape.empty() && __builtin_mul_overflow(strides[0], shape[0], &elements))
        throw ANEMemoryError(ANEMemoryError::Case::allocationFailed);
    std::size_t bytes = 0;
    // The second test leaves headroom for the rounding below, so adding aneAlignment - 1 cannot
    // wrap around.
    if (__builtin_mul_overflow(static_cast<std::size_t>(elements), getElementSize(dataType), &bytes) ||
        bytes > std::numeric_limits<std::size_t>::max() - aneAlignment)
        throw ANEMemoryError(ANEMemoryError::Case::allocationFailed);
    // Shape [1, 3, 10] in float16 spans 48 elements or 96 bytes, which rounds up to 128.
    std::size_t allocation = (bytes + aneAlignment - 1) / aneAlignment * aneAlignment;
    // An empty shape or a zero extent comes to 0 bytes, for which posix_memalign may return null;
    // the minimum keeps null a sign of failure.
    if (allocation < aneAlignment) allocation = aneAlignment;

    void* memory = nullptr;
    if (posix_memalign(&memory, aneAlignment, allocation) != 0 || memory == nullptr)
        throw ANEMemoryError(ANEMemoryError::Case::allocationFailed);
    if (zeroClear) std::memset(memory, 0, allocation);
    // Ownership passes to the array only once make returns. Until then the block is released here,
    // which relies on make not having run the deleter when it throws. std::free is the counterpart
    // of posix_memalign in both places.
    try {
        return MLMultiArray::make(memory, shape, dataType, strides, [](void* p) { std::free(p); });
    } catch (...) {
        std::free(memory);
        throw;
    }
}

std::shared_ptr<platform::coreml::MLMultiArray> ANEMemoryUtils::createZeroCopyView(
    const std::shared_ptr<MLMultiArray>& source, std::int64_t offset, const std::vector<std::int64_t>& shape,
    const std::optional<std::vector<std::int64_t>>& strides) {
    const std::size_t e = getElementSize(source->dataType());
    const auto viewStrides = strides ? *strides : calculateOptimalStrides(shape);
    // A layout whose strides do not shrink outward can address past strides[0] × shape[0];
    // the view must fit with every element it addresses.
    const std::int64_t needed = std::max(outerSpan(shape, viewStrides), addressedSpan(shape, viewStrides));
    const std::int64_t available = outerSpan(source->shape(), source->strides());
    // Offset and spans are in elements, scaled to bytes on both sides. Over a source spanning 48,
    // a [10] view fits at offset 38 and throws at 39.
    if (offset < 0 || available * static_cast<std::int64_t>(e) <
                          offset * static_cast<std::int64_t>(e) + needed * static_cast<std::int64_t>(e))
        throw ANEMemoryError(ANEMemoryError::Case::invalidShape);
    void* start = static_cast<char*>(source->dataPointer()) + offset * static_cast<std::int64_t>(e);
    return MLMultiArray::make(start, shape, source->dataType(), viewStrides, {}, source);
}

std::shared_ptr<platform::coreml::MLMultiArray> ANEMemoryUtils::convertToFloat16(const MLMultiArray& source) {
    if (source.dataType() != MLMultiArrayDataType::float32)
        throw ANEMemoryError(ANEMemoryError::Case::unsupportedDataType);
    // Not cleared, since every logical element is written below. In the row-by-row path the
    // padding is never written, so its contents must not be relied on.
    auto result = createAlignedArray(source.shape(), MLMultiArrayDataType::float16, false);
    const auto* from = static_cast<const float*>(source.dataPointer());
    auto* to = static_cast<std::uint16_t*>(result->dataPointer());
    if (source.strides() == result->strides()) {
        // Same layout: the whole span in one run, padding included.
        Float16::convert(from, to, static_cast<std::size_t>(outerSpan(source.shape(), source.strides())));
        return result;
    }
    // Different layouts (a packed or otherwise strided source): row by row, so each value lands
    // at its own position in the padded result.
    const auto& shape = source.shape();
    // Needs at least one dimension, as back() on an empty shape is undefined.
    const std::int64_t rowLength = shape.back();
    const std::int64_t sourceStep = source.strides().back();
    const std::int64_t resultStep = result->strides().back();
    // s and d are the element offsets, not byte offsets, at which the current row starts in the
    // source and in the result.
    detail::forEachRow(shape, source.strides(), result->strides(), [&](std::int64_t s, std::int64_t d) {
        if (sourceStep == 1 && resultStep == 1) {
            Float16::convert(from + s, to + d, static_cast<std::size_t>(rowLength));
        } else {
            for (std::int64_t j = 0; j < rowLength; ++j) to[d + j * resultStep] = Float16::fromFloat(from[s + j * sourceStep]);
        }
    });
    return result;
}

void ANEMemoryUtils::strideAwareCopy(const MLMultiArray& from, MLMultiArray& to) {
    const auto& shape = from.shape();
    // Tested before the shapes are compared, so an empty source is a no-op for any destination.
    if (shape.empty()) return;
    if (shape != to.shape()) throw ANEMemoryError(ANEMemoryError::Case::invalidShape);
    if (from.dataType() != to.dataType()) throw ANEMemoryError(ANEMemoryError::Case::unsupportedDataType);
    // Rows are moved with memcpy, so their elements must be adjacent in both arrays. The size
    // tests come first so that back() is not called on an empty stride list.
    if (from.strides().size() < shape.size() || from.strides().back() != 1 || to.strides().size() < shape.size() ||
        to.strides().back() != 1)
        throw ANEMemoryError(ANEMemoryError::Case::invalidShape);

    const std::size_t e = getElementSize(from.dataType());
    const auto* source = static_cast<const char*>(from.dataPointer());
    auto* destination = static_cast<char*>(to.dataPointer());
    if (from.strides() == to.strides()) {
        // One block over the whole span, padding included.
        std::memcpy(destination, source, from.storageByteCount());
        return;
    }
    // Only the logical elements of a row, so the destination's padding keeps its bytes. For [2,
    // 10] in float32, packed to padded, the 40 bytes of the second row go from byte 40 to byte 64.
    const std::size_t rowBytes = static_cast<std::size_t>(shape.back()) * e;
    detail::forEachRow(shape, from.strides(), to.strides(), [&](std::int64_t s, std::int64_t d) {
        std::memcpy(destination + d * static_cast<std::int64_t>(e), source + s * static_cast<std::int64_t>(e), rowBytes);
    });
}

}  // namespace aurivox
