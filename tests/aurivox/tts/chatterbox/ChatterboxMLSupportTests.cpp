/*
 * Checks the two helpers that move numbers between Core ML arrays and plain floats. floatBuffer()
 * flattens an array into a dense vector, skipping the padding that strides leave, and seedState()
 * copies prefill caches, layer by layer, into a decoder's half-precision state buffers. Both
 * report unsuitable input as a ChatterboxError, and the tests pin its exact text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <utility>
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

// Fills the whole storage, padding included, with 100 plus the storage offset. Every value read
// back therefore tells where it came from, and a padding value in a result gives itself away.
std::shared_ptr<MLMultiArray> filled(std::vector<std::int64_t> shape, MLMultiArrayDataType type,
                                     std::vector<std::int64_t> strides) {
    auto array = MLMultiArray::make(shape, type, strides);
    for (std::int64_t i = 0; i < array->storageElementCount(); ++i) array->setValueAtStorageOffset(i, 100 + i);
    return array;
}

// With shape {2, 3} and strides {4, 1} the second row starts at offset 4, so 103 is padding and
// must not appear. In the three-dimensional case element (1, 1, 0) lies at 12 + 5 = 17 and reads
// 117. A zero dimension gives an empty vector.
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
    // Half precision ends at 65504, so this value is stored as an infinity and has to stay one
    // when read.
    halves->setValue(1, -70000.0);
    halves->setValue(2, 1.5);
    const auto read = ChatterboxMLSupport::floatBuffer(*halves);
    // 0.333 has no exact half-precision form; the expected value takes the same rounding instead
    // of the original number.
    EXPECT_EQ(read[0], platform::coreml::Float16::toFloat(platform::coreml::Float16::fromFloat(0.333f)));
    EXPECT_TRUE(std::isinf(read[1]));
    EXPECT_EQ(read[2], 1.5f);
}

// An innermost stride other than 1 is refused instead of gathered element by element. Integer and
// double arrays are refused too, not converted.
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

TEST(ChatterboxMLSupport, SeedStateWritesEachLayerIntoItsHalfPrecisionBuffers) {
    // The state buffers and their names belong to the decoder model, so a real state has to be
    // made from it.
    const auto decode = platform::coreml::MLModel::load(std::filesystem::path(AURIVOX_CHATTERBOX_TEST_MODELS) /
                                                        "cache" / "chatterbox-wisp" /
                                                        "T3Wisp-Decode-M1536-fp16-stateful.mlmodelc");
    const auto state = decode->makeState();
    constexpr std::int64_t elements = 1179648;
    // Marks the first and last value of each layer. Layer 3 of the cache with base 100 starts at 3
    // * 1179648 with 103 and ends with -103, so a copy shifted by one value or one layer is
    // noticed.
    const auto cache = [](float base) {
        auto array = MLMultiArray::make({12, 1, 12, 1536, 64}, MLMultiArrayDataType::float32);
        // Writing through the raw pointer relies on the layers lying one after another without
        // padding.
        auto* values = static_cast<float*>(array->dataPointer());
        for (std::int64_t layer = 0; layer < 12; ++layer) {
            values[layer * elements] = base + static_cast<float>(layer);
            values[layer * elements + elements - 1] = -base - static_cast<float>(layer);
            values[layer * elements + 1] = 0.1f;  // rounded to half precision
        }
        return array;
    };
    // The bases keep keys (100 to 111) and values (300 to 311) apart, so swapped caches would
    // show. These whole numbers are exact in half precision and can be compared directly.
    ChatterboxMLSupport::seedState(*state, *cache(100), *cache(300), 12, elements);
    for (std::int64_t layer = 0; layer < 12; ++layer) {
        for (const auto& [kind, base] : {std::pair{"k", 100.0}, std::pair{"v", 300.0}}) {
            state->withMultiArray("kv_" + std::string(kind) + "_" + std::to_string(layer), [&](MLMultiArray& buffer) {
                EXPECT_EQ(buffer.dataType(), MLMultiArrayDataType::float16);
                EXPECT_EQ(buffer.value(0), base + static_cast<double>(layer));
                EXPECT_EQ(buffer.value(elements - 1), -base - static_cast<double>(layer));
                EXPECT_EQ(buffer.value(1), platform::coreml::Float16::toFloat(platform::coreml::Float16::fromFloat(0.1f)));
            });
        }
    }
    // Caches shorter than the layers would need are refused before anything is written.
    const auto shortCache = MLMultiArray::make({11, elements}, MLMultiArrayDataType::float32);
    // Eleven layers hold 11 * 1179648 = 12976128 values, one layer short of the 14155776 needed.
    // The second cache is long enough, so one short cache is sufficient for a refusal.
    EXPECT_EQ(thrownBy<ChatterboxError>([&] {
                  ChatterboxMLSupport::seedState(*state, *shortCache, *cache(1), 12, elements);
              }).errorDescription(),
              "Chatterbox synthesis failed: prefill caches hold 12976128 and 14155776 values, expected 14155776");
    // A state buffer smaller than a layer is refused, not written past its end.
    EXPECT_EQ(thrownBy<ChatterboxError>([&] {
                  // One layer of twice the size needs 2359296 values. The caches hold more than
                  // that and pass their own check, so the refusal comes from the state buffer.
                  ChatterboxMLSupport::seedState(*state, *cache(1), *cache(1), 1, 2 * elements);
              }).errorDescription(),
              "Chatterbox synthesis failed: state kv_k_0 holds 1179648 values, expected 2359296");
}

}  // namespace
}  // namespace aurivox
