/*
 * Checks how multi-arrays are laid out, allocated, viewed, converted and copied when their rows
 * are padded to 16 elements. The stride rule comes first, because the later cases take it as
 * given: an aligned array must carry those strides, and conversion and copying must place each row
 * by them. Many cases read raw memory through the data pointer as well as logical values, since
 * padding, offsets and misplaced rows do not show in the logical values alone. Failures are told
 * apart by error type and case: the array's own refusals stay MLModelError, while the helpers
 * report ANEMemoryError.
 */
#include "aurivox/shared/ANEMemoryUtils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/coreml/Float16.h"
#include "platform/coreml/MLModelError.h"
#include "support/MultiArrayValues.h"

using aurivox::ANEMemoryError;
using aurivox::ANEMemoryUtils;
using mirelo::testing::valuesOf;
using platform::coreml::Float16;
using platform::coreml::MLModelError;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using Shape = std::vector<std::int64_t>;

namespace {

// Element i gets start + i, so a start of 3 over four elements stores 3, 4, 5, 6. Distinct values
// make a row that lands in the wrong place visible.
void fillSequence(MLMultiArray& array, double start = 0) {
    for (std::int64_t i = 0; i < array.count(); ++i) array.setValue(i, start + static_cast<double>(i));
}

}  // namespace

TEST(ANEMemoryUtils, ElementSizes) {
    EXPECT_EQ(ANEMemoryUtils::getElementSize(MLMultiArrayDataType::float16), 2u);
    EXPECT_EQ(ANEMemoryUtils::getElementSize(MLMultiArrayDataType::float64), 8u);
    EXPECT_EQ(ANEMemoryUtils::getElementSize(MLMultiArrayDataType::float32), 4u);
    EXPECT_EQ(ANEMemoryUtils::getElementSize(MLMultiArrayDataType::int32), 4u);
    // The two constants agree for 4-byte elements: 16 of them fill exactly one 64-byte granule.
    EXPECT_EQ(ANEMemoryUtils::aneAlignment, 64u);
    EXPECT_EQ(ANEMemoryUtils::aneTileSize, 16);
}

TEST(ANEMemoryUtils, OptimalStridesPadOnlyTheInnermostRow) {
    struct Case {
        Shape shape;
        Shape strides;
    };
    // Strides build up from the innermost dimension, whose length is rounded up to a multiple of
    // 16 before it becomes the next stride. For {2, 3, 4, 5} the 5 becomes 16, then 4 × 16 = 64
    // and 3 × 64 = 192; for {2, 17} the 17 becomes 32. A lone dimension has no outer stride to pad
    // and keeps stride 1, and an empty shape gives empty strides.
    for (const auto& c : std::vector<Case>{{{1, 3, 10}, {48, 16, 1}},
                                           {{1, 256}, {256, 1}},
                                           {{7}, {1}},
                                           {{2, 16}, {16, 1}},
                                           {{2, 17}, {32, 1}},
                                           {{2, 5}, {16, 1}},
                                           {{2, 3, 4, 5}, {192, 64, 16, 1}},
                                           {{}, {}}}) {
        EXPECT_EQ(ANEMemoryUtils::calculateOptimalStrides(c.shape), c.strides);
    }
}

TEST(ANEMemoryUtils, AlignedArraysSpanTheirPaddedLayoutInWholeGranules) {
    struct Case {
        Shape shape;
        std::size_t spanBytes;
    };
    // The span is strides[0] × shape[0] × 4 bytes: 48 × 1 × 4 = 192 for {1, 3, 10}, where the
    // padding counts, but 17 × 4 = 68 for {17}, where there is none.
    for (const auto& c : std::vector<Case>{{{1, 3, 10}, 192}, {{5}, 20}, {{16}, 64}, {{17}, 68}}) {
        auto array = ANEMemoryUtils::createAlignedArray(c.shape, MLMultiArrayDataType::float32, true);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(array->dataPointer()) % 64, 0u);
        EXPECT_EQ(array->strides(), ANEMemoryUtils::calculateOptimalStrides(c.shape));
        // The reported size is the layout's span, not the rounded allocation: 68 bytes are
        // reported for {17} although the granules below come to (68 + 63) / 64 × 64 = 128.
        EXPECT_EQ(array->storageByteCount(), c.spanBytes);
        // Zero fill covers the rounding tail too: the whole 64-byte granule reads 0.
        const std::size_t allocated = (c.spanBytes + 63) / 64 * 64;
        const auto* bytes = static_cast<const unsigned char*>(array->dataPointer());
        for (std::size_t i = 0; i < allocated; ++i) ASSERT_EQ(bytes[i], 0) << "byte " << i;
    }
    auto half = ANEMemoryUtils::createAlignedArray({3, 5}, MLMultiArrayDataType::float16, false);
    EXPECT_EQ(half->dataType(), MLMultiArrayDataType::float16);
    // Padding counts elements, not bytes, so a float16 row of 5 also takes 16 slots, which is 32
    // bytes.
    EXPECT_EQ(half->strides(), (Shape{16, 1}));
}

TEST(ANEMemoryUtils, ShapesTheMultiArrayRefusesPassItsErrorOn) {
    // A shape without dimensions and one with a negative length are refused by the array type, and
    // its error must arrive unwrapped so that callers can tell a bad shape from a lack of memory.
    EXPECT_THROW(ANEMemoryUtils::createAlignedArray({}, MLMultiArrayDataType::float32, true), MLModelError);
    EXPECT_THROW(ANEMemoryUtils::createAlignedArray({2, -3}, MLMultiArrayDataType::float32, true), MLModelError);
    try {
        // 2^40 × 2^40 is 2^80 elements, beyond 64 bits. A product that wrapped would come out as 0
        // and look like a tiny request, so this must end as a failed allocation.
        ANEMemoryUtils::createAlignedArray({std::int64_t{1} << 40, std::int64_t{1} << 40}, MLMultiArrayDataType::float32,
                                           false);
        FAIL() << "an impossible allocation succeeded";
    } catch (const ANEMemoryError& error) {
        EXPECT_EQ(error.errorCase(), ANEMemoryError::Case::allocationFailed);
    }
}

TEST(ANEMemoryUtils, ZeroCopyViewsShareTheSourcesMemoryAndStopAtItsEnd) {
    auto source = ANEMemoryUtils::createAlignedArray({4, 256}, MLMultiArrayDataType::float32, true);
    // The offset counts elements, not bytes: 3 × 256 = 768 is the first element of the last row.
    auto view = ANEMemoryUtils::createZeroCopyView(source, 3 * 256, {1, 256});
    EXPECT_EQ(view->dataPointer(), static_cast<float*>(source->dataPointer()) + 3 * 256);
    EXPECT_EQ(view->strides(), (Shape{256, 1}));
    view->setValue(5, 42.0);
    EXPECT_EQ(source->value(3 * 256 + 5), 42.0);

    try {
        // Offset 1024 is one past the last element, so even a correctly shaped row has no room
        // there.
        ANEMemoryUtils::createZeroCopyView(source, 4 * 256, {1, 256});
        FAIL() << "a view past the end was made";
    } catch (const ANEMemoryError& error) {
        EXPECT_EQ(error.errorCase(), ANEMemoryError::Case::invalidShape);
    }
    EXPECT_THROW(ANEMemoryUtils::createZeroCopyView(source, -1, {1, 256}), ANEMemoryError);
    // Explicit strides: part of a column, measured by strides[0] × shape[0].
    source->setValue(2 * 256 + 5, -3.0);
    // Addresses elements 5, 261 and 517, the last being the -3 just stored. The measured end is 5
    // + 256 × 3 = 773, within the 1024 elements of the source.
    auto column = ANEMemoryUtils::createZeroCopyView(source, 5, {3}, Shape{256});
    EXPECT_EQ(column->value(2), -3.0);
    // A fourth row would address element 773, which exists, but the measured end 5 + 256 × 4 =
    // 1029 passes 1024, so the view is refused.
    EXPECT_THROW(ANEMemoryUtils::createZeroCopyView(source, 5, {4}, Shape{256}), ANEMemoryError);
    // Strides that grow inward are measured by the last element they address.
    EXPECT_THROW(ANEMemoryUtils::createZeroCopyView(source, 0, {2, 600}, Shape{1, 2}), ANEMemoryError);
    EXPECT_NO_THROW(ANEMemoryUtils::createZeroCopyView(source, 0, {2, 500}, Shape{1, 2}));
}

TEST(ANEMemoryUtils, AViewKeepsItsSourceAlive) {
    std::shared_ptr<MLMultiArray> view;
    {
        auto source = ANEMemoryUtils::createAlignedArray({2, 16}, MLMultiArrayDataType::float32, true);
        source->setValue(17, 7.0);
        // The view starts at the second row, so source element 17 is its element 1. The source
        // pointer goes out of scope right after, which leaves the view to keep the memory valid.
        view = ANEMemoryUtils::createZeroCopyView(source, 16, {16});
    }
    EXPECT_EQ(view->value(1), 7.0);
}

TEST(ANEMemoryUtils, Float16ConversionRoundsEveryValueIntoThePaddedLayout) {
    auto source = ANEMemoryUtils::createAlignedArray({1, 3}, MLMultiArrayDataType::float32, true);
    source->setValue(0, 1.0);
    source->setValue(1, -2.5);
    // 65504 is the largest finite float16, so it must come through exactly rather than as
    // infinity.
    source->setValue(2, 65504.0);
    auto half = ANEMemoryUtils::convertToFloat16(*source);
    EXPECT_EQ(half->dataType(), MLMultiArrayDataType::float16);
    EXPECT_EQ(half->shape(), (Shape{1, 3}));
    EXPECT_EQ(valuesOf(*half), (std::vector<double>{1.0, -2.5, 65504.0}));

    // A packed source whose layout differs from the padded result: each row lands in place.
    auto packed = MLMultiArray::make({2, 3}, MLMultiArrayDataType::float32);
    // Gives 0.5 to 5.5, each exactly representable in float16, so the comparison below needs no
    // tolerance.
    fillSequence(*packed, 0.5);
    auto converted = ANEMemoryUtils::convertToFloat16(*packed);
    EXPECT_EQ(converted->strides(), (Shape{16, 1}));
    EXPECT_EQ(valuesOf(*converted), valuesOf(*packed));
    // With a row stride of 16, raw slot 16 is the start of the second row, logical element 3,
    // which holds 0.5 + 3 = 3.5. A plain block copy would have left it in slot 3.
    EXPECT_EQ(static_cast<const std::uint16_t*>(converted->dataPointer())[16], Float16::fromFloat(3.5f));

    auto ints = MLMultiArray::make({3}, MLMultiArrayDataType::int32);
    try {
        ANEMemoryUtils::convertToFloat16(*ints);
        FAIL() << "an int32 array was converted";
    } catch (const ANEMemoryError& error) {
        EXPECT_EQ(error.errorCase(), ANEMemoryError::Case::unsupportedDataType);
        EXPECT_STREQ(error.what(),
                     "The operation couldn\u2019t be completed. (Aurivox.ANEMemoryUtils.ANEMemoryError error 2.)");
    }
}

TEST(ANEMemoryUtils, StrideAwareCopyPlacesEachRowAtItsDestinationStride) {
    auto packed = MLMultiArray::make({2, 3, 10}, MLMultiArrayDataType::float32);
    fillSequence(*packed);
    auto aligned = ANEMemoryUtils::createAlignedArray({2, 3, 10}, MLMultiArrayDataType::float32, true);
    ANEMemoryUtils::strideAwareCopy(*packed, *aligned);
    const auto* stored = static_cast<const float*>(aligned->dataPointer());
    // Row (i, j) starts at i × 48 + j × 16 in the destination, so row (1, 2) starts at 80, while
    // in the packed source the same row starts at 50.
    const std::int64_t rowStarts[] = {0, 16, 32, 48, 64, 80};
    for (int row = 0; row < 6; ++row) {
        for (int j = 0; j < 10; ++j) EXPECT_EQ(stored[rowStarts[row] + j], static_cast<float>(row * 10 + j));
        for (int j = 10; j < 16; ++j) EXPECT_EQ(stored[rowStarts[row] + j], 0.0f);  // padding untouched
    }

    // Equal strides: one block over the whole span, padding included.
    auto other = ANEMemoryUtils::createAlignedArray({2, 3, 10}, MLMultiArrayDataType::float32, false);
    // Marks a padding slot of the first row. The other array was made without zero fill, so the
    // byte comparison over the whole span needs the padding to be copied too.
    static_cast<float*>(aligned->dataPointer())[15] = -1.0f;
    ANEMemoryUtils::strideAwareCopy(*aligned, *other);
    EXPECT_EQ(std::memcmp(aligned->dataPointer(), other->dataPointer(), aligned->storageByteCount()), 0);

    // One dimension: one row.
    auto line = MLMultiArray::make({4}, MLMultiArrayDataType::int32);
    fillSequence(*line, 3);
    std::vector<std::int32_t> wide(8, -1);
    // A view over caller-owned memory: the vector must outlive it. It covers the first four of
    // eight slots.
    auto strided = MLMultiArray::make(wide.data(), {4}, MLMultiArrayDataType::int32, {1});
    ANEMemoryUtils::strideAwareCopy(*line, *strided);
    EXPECT_EQ(valuesOf(*strided), valuesOf(*line));
}

TEST(ANEMemoryUtils, StrideAwareCopyRefusesArraysOutsideItsContract) {
    auto a = MLMultiArray::make({2, 3}, MLMultiArrayDataType::float32);
    // Has the same six elements as the first array, so an equal count is not enough; the next
    // array likewise has the same shape and 4-byte elements but another type.
    auto otherShape = MLMultiArray::make({3, 2}, MLMultiArrayDataType::float32);
    auto otherType = MLMultiArray::make({2, 3}, MLMultiArrayDataType::int32);
    std::vector<float> storage(12);
    // Neighbours within a row lie 2 slots apart, so a row is not one contiguous run that could be
    // moved as a block. Such an array is refused both as source and as destination.
    auto columnMajor = MLMultiArray::make(storage.data(), {2, 3}, MLMultiArrayDataType::float32, {1, 2});
    EXPECT_THROW(ANEMemoryUtils::strideAwareCopy(*a, *otherShape), ANEMemoryError);
    EXPECT_THROW(ANEMemoryUtils::strideAwareCopy(*a, *otherType), ANEMemoryError);
    EXPECT_THROW(ANEMemoryUtils::strideAwareCopy(*a, *columnMajor), ANEMemoryError);
    EXPECT_THROW(ANEMemoryUtils::strideAwareCopy(*columnMajor, *a), ANEMemoryError);
}
