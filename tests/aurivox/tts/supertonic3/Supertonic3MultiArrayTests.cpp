/*
 * Checks the helpers that turn flat vectors into shaped Core ML arrays and read arrays back as
 * floats, including the refusal of a count that does not match the shape.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "aurivox/tts/supertonic3/Supertonic3Error.h"
#include "aurivox/tts/supertonic3/pipeline/synthesize/Supertonic3MultiArray.h"
#include "support/ThrownBy.h"

namespace aurivox {
namespace {

using mirelo::testing::thrownBy;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;

TEST(Supertonic3MultiArray, BuildsArraysOfTheirShapeOrSaysWhyNot) {
    const auto floats = Supertonic3MultiArray::makeFloat32(std::vector<float>{1, 2, 3, 4, 5, 6}, {1, 2, 3});
    EXPECT_EQ(floats->shape(), (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_EQ(floats->dataType(), MLMultiArrayDataType::float32);
    // The index counts through the flat values, so 5 is the last of 1 * 2 * 3 = 6.
    EXPECT_EQ(floats->value(5), 6.0);
    const auto ints = Supertonic3MultiArray::makeInt32(std::vector<std::int32_t>{-1, 7}, {1, 2});
    EXPECT_EQ(ints->dataType(), MLMultiArrayDataType::int32);
    EXPECT_EQ(ints->value(0), -1.0);

    // The shape needs 1 * 50 * 256 = 12,800 values; the message gives that number, the shape and
    // the count received.
    const auto wrong = thrownBy<Supertonic3Error>(
        [] { Supertonic3MultiArray::makeFloat32(std::vector<float>(100), {1, 50, 256}); });
    EXPECT_EQ(wrong.errorDescription(),
              "Supertonic3 makeFloat32 tensor shape mismatch: expected 12800 (shape [1, 50, 256]), got 100");
    const auto ids = thrownBy<Supertonic3Error>(
        [] { Supertonic3MultiArray::makeInt32(std::vector<std::int32_t>(3), {1, 128}); });
    EXPECT_EQ(ids.errorDescription(),
              "Supertonic3 makeInt32 tensor shape mismatch: expected 128 (shape [1, 128]), got 3");
    // Multiplied out, -1 * -1 is 1 and would match the single value, so negative dimensions have
    // to be refused before the product is trusted.
    EXPECT_EQ(thrownBy<Supertonic3Error>([] { Supertonic3MultiArray::makeFloat32(std::vector<float>(1), {-1, -1}); })
                  .expectedText(),
              "none (shape [-1, -1])");
    // An empty shape counts one value.
    EXPECT_EQ(Supertonic3MultiArray::makeFloat32(std::vector<float>{2.5F}, {})->count(), 1);
}

TEST(Supertonic3MultiArray, ExtractsEveryElementTypeInLogicalOrder) {
    for (const auto type : {MLMultiArrayDataType::float16, MLMultiArrayDataType::float32, MLMultiArrayDataType::float64,
                            MLMultiArrayDataType::int32}) {
        const auto array = MLMultiArray::make({2, 3}, type);
        // The values -2 to 3 are exact in all four element types, so one expected list serves each
        // of them.
        for (int i = 0; i < 6; ++i) array->setValue(i, i - 2);
        EXPECT_EQ(Supertonic3MultiArray::extractFloats(*array), (std::vector<float>{-2, -1, 0, 1, 2, 3}))
            << platform::coreml::toString(type);
    }
    // Rows padded to four elements: the padding is never read.
    const auto padded = MLMultiArray::make({2, 3}, MLMultiArrayDataType::float32, {4, 1});
    auto* storage = static_cast<float*>(padded->dataPointer());
    // Fills the padding as well: with strides {4, 1} element (row, column) lies at 4 * row +
    // column. Row 1 therefore starts at 40, and 30 and 70, at positions 3 and 7, must not appear
    // in the result.
    for (int i = 0; i < 8; ++i) storage[i] = static_cast<float>(10 * i);
    EXPECT_EQ(Supertonic3MultiArray::extractFloats(*padded), (std::vector<float>{0, 10, 20, 40, 50, 60}));
}

}  // namespace
}  // namespace aurivox
