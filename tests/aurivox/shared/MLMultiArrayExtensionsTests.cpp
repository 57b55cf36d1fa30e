/*
 * These tests check filling and copying of multi-arrays whose rows may be followed by padding.
 * Both operations work on logical elements, so results are read back with valuesOf, while raw
 * storage is inspected where padding or exact bytes matter. Packed and padded layouts are both
 * tried because a block operation over the whole storage suits one and would damage the other's
 * padding.
 */
#include "aurivox/shared/MLMultiArrayExtensions.h"

#include <gtest/gtest.h>

#include <vector>

#include "aurivox/shared/ANEMemoryUtils.h"
#include "platform/coreml/Float16.h"
#include "platform/coreml/MLModelError.h"
#include "support/MultiArrayValues.h"

using aurivox::ANEMemoryUtils;
using mirelo::testing::valuesOf;
using platform::coreml::Float16;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;

namespace {

}  // namespace

TEST(ResetData, FillsEveryLogicalElementOfEachType) {
    struct Case {
        MLMultiArrayDataType type;
        double value;
        double expected;
    };
    // Values are converted to the element type: -2.7 is cut toward zero to -2 for int32, and 0.1
    // becomes the nearest half-precision value, so that expectation is computed by the same round
    // trip.
    for (const auto& c : std::vector<Case>{{MLMultiArrayDataType::float32, 1.5, 1.5},
                                           {MLMultiArrayDataType::float64, 0.1, 0.1},
                                           {MLMultiArrayDataType::int32, -2.7, -2.0},
                                           {MLMultiArrayDataType::float16, 1.5, 1.5},
                                           {MLMultiArrayDataType::float16, 0.1, Float16::toFloat(Float16::fromFloat(0.1f))},
                                           {MLMultiArrayDataType::int32, 0, 0}}) {
        auto array = MLMultiArray::make({3, 4}, c.type);
        // Starting from 7 makes any skipped element visible, also in the case that fills with 0.
        for (std::int64_t i = 0; i < array->count(); ++i) array->setValue(i, 7);
        aurivox::resetData(*array, c.value);
        EXPECT_EQ(valuesOf(*array), std::vector<double>(12, c.expected)) << toString(c.type);
    }
}

TEST(ResetData, ZeroClearsAContiguousHalfArrayInOneBlock) {
    auto array = MLMultiArray::make({2, 8}, MLMultiArrayDataType::float16);
    // Negative values set the sign bit, which a leftover -0.0 would keep although it compares
    // equal to 0. That is why raw bytes are checked below.
    for (std::int64_t i = 0; i < array->count(); ++i) array->setValue(i, -3);
    aurivox::resetData(*array, 0.0);
    const auto* bytes = static_cast<const unsigned char*>(array->dataPointer());
    for (std::size_t i = 0; i < array->storageByteCount(); ++i) EXPECT_EQ(bytes[i], 0);  // no -0.0 left behind
}

TEST(ResetData, APaddedArrayKeepsItsPadding) {
    auto array = ANEMemoryUtils::createAlignedArray({2, 5}, MLMultiArrayDataType::float32, false);
    auto* storage = static_cast<float*>(array->dataPointer());
    // Five floats per row are padded to a stride of 16, or 64 bytes, so two rows span 32 floats.
    // The marker covers values and padding alike.
    std::fill(storage, storage + 32, -9.0f);
    aurivox::resetData(*array, 2.5);
    EXPECT_EQ(valuesOf(*array), std::vector<double>(10, 2.5));
    for (int row = 0; row < 2; ++row)
        for (int j = 5; j < 16; ++j) EXPECT_EQ(storage[row * 16 + j], -9.0f);
    aurivox::resetData(*array, 0);
    EXPECT_EQ(valuesOf(*array), std::vector<double>(10, 0.0));
    // Index 15 is the last padding slot of row 0. Zeroing must not clear the storage as one block
    // when the layout has gaps.
    EXPECT_EQ(storage[15], -9.0f);
}

TEST(CopyData, EqualLayoutsMoveTheWholeStorage) {
    auto source = MLMultiArray::make({2, 3}, MLMultiArrayDataType::float32);
    for (std::int64_t i = 0; i < 6; ++i) source->setValue(i, static_cast<double>(i) + 0.25);
    auto destination = MLMultiArray::make({2, 3}, MLMultiArrayDataType::float32);
    aurivox::copyData(*destination, *source);
    EXPECT_EQ(valuesOf(*destination), valuesOf(*source));
    aurivox::copyData(*destination, *destination);  // overlap allowed
    EXPECT_EQ(valuesOf(*destination), valuesOf(*source));
}

TEST(CopyData, DifferentStridesOrTypesCopyValueByValue) {
    auto packed = MLMultiArray::make({2, 5}, MLMultiArrayDataType::float32);
    for (std::int64_t i = 0; i < 10; ++i) packed->setValue(i, static_cast<double>(i) * 1.5);
    auto padded = ANEMemoryUtils::createAlignedArray({2, 5}, MLMultiArrayDataType::float32, true);
    aurivox::copyData(*padded, *packed);
    EXPECT_EQ(valuesOf(*padded), valuesOf(*packed));

    auto half = MLMultiArray::make({2, 5}, MLMultiArrayDataType::float16);
    aurivox::copyData(*half, *padded);
    // Multiples of 1.5 up to 13.5 are exact in half precision, so the narrowing loses nothing and
    // exact comparison holds.
    EXPECT_EQ(valuesOf(*half), valuesOf(*packed));

    // Fifteen elements against ten: a shape mismatch must throw rather than copy a part.
    auto longer = MLMultiArray::make({3, 5}, MLMultiArrayDataType::float32);
    EXPECT_THROW(aurivox::copyData(*longer, *packed), platform::coreml::MLModelError);
}
