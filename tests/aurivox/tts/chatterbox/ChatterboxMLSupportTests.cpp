#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "aurivox/tts/chatterbox/ChatterboxError.h"
#include "aurivox/tts/chatterbox/ChatterboxMLSupport.h"
#include "platform/coreml/Float16.h"
#include "platform/coreml/MLModel.h"
#include "support/ThrownBy.h"

namespace aurivox {
namespace {

using mirelo::testing::thrownBy;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;

std::shared_ptr<MLMultiArray> filled(std::vector<std::int64_t> shape, MLMultiArrayDataType type,
                                     std::vector<std::int64_t> strides) {
    auto array = MLMultiArray::make(shape, type, strides);
    for (std::int64_t i = 0; i < array->storageElementCount(); ++i) array->setValueAtStorageOffset(i, 100 + i);
    return array;
}

TEST(ChatterboxMLSupport, FloatBufferFollowsOuterStrides) {
    struct Case {
        std::vector<std::int64_t> shape;
        std::vector<std::int64_t> strides;
        MLMultiArrayDataType type;
        std::vector<float> expected;
    };
    for (const Case& c : {
             Case{{2, 3}, {3, 1}, MLMultiArrayDataType::float32, {100, 101, 102, 103, 104, 105}},
             Case{{2, 3}, {4, 1}, MLMultiArrayDataType::float32, {100, 101, 102, 104, 105, 106}},
             Case{{2, 3}, {4, 1}, MLMultiArrayDataType::float16, {100, 101, 102, 104, 105, 106}},
             Case{{2, 2, 2}, {12, 5, 1}, MLMultiArrayDataType::float32, {100, 101, 105, 106, 112, 113, 117, 118}},
             Case{{0, 3}, {3, 1}, MLMultiArrayDataType::float32, {}},
         }) {
        EXPECT_EQ(ChatterboxMLSupport::floatBuffer(*filled(c.shape, c.type, c.strides)), c.expected);
    }
    auto halves = MLMultiArray::make({3}, MLMultiArrayDataType::float16);
    halves->setValue(0, 0.333f);
    halves->setValue(1, -70000.0);
    halves->setValue(2, 1.5);
    const auto read = ChatterboxMLSupport::floatBuffer(*halves);
    EXPECT_EQ(read[0], platform::coreml::Float16::toFloat(platform::coreml::Float16::fromFloat(0.333f)));
    EXPECT_TRUE(std::isinf(read[1]));
    EXPECT_EQ(read[2], 1.5f);
}

TEST(ChatterboxMLSupport, FloatBufferRefusesInnerStridesAndOtherTypes) {
    EXPECT_EQ(thrownBy<ChatterboxError>([] {
                  ChatterboxMLSupport::floatBuffer(*filled({2, 3}, MLMultiArrayDataType::float32, {6, 2}));
              }).errorDescription(),
              "Chatterbox synthesis failed: innermost stride [6, 2] unsupported");
    EXPECT_EQ(thrownBy<ChatterboxError>([] {
                  ChatterboxMLSupport::floatBuffer(*MLMultiArray::make({2}, MLMultiArrayDataType::int32));
              }).errorDescription(),
              "Chatterbox synthesis failed: unexpected MLMultiArray dataType 131104");
    EXPECT_EQ(thrownBy<ChatterboxError>([] {
                  ChatterboxMLSupport::floatBuffer(*MLMultiArray::make({2}, MLMultiArrayDataType::float64));
              }).errorDescription(),
              "Chatterbox synthesis failed: unexpected MLMultiArray dataType 65600");
}

}  // namespace
}  // namespace aurivox
