/*
 * Checks the arithmetic that joins the StyleTTS 2 model stages, on arrays small enough to work out
 * by hand. Duration logits become whole frame counts per token, the counts become a matrix of
 * tokens by frames, and multiplying by that matrix spreads token features over frames before the
 * one-frame shift. Style blending is tested on its own. The matrices are flat row-major vectors
 * with their sizes passed separately, so wrong sizes must be refused. The last tests cover the
 * arrays that carry values in and out, including padded layouts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "aurivox/tts/styletts2/StyleTTS2Error.h"
#include "aurivox/tts/styletts2/pipeline/synthesize/StyleTTS2GlueOps.h"
#include "aurivox/tts/styletts2/pipeline/synthesize/StyleTTS2MultiArray.h"
#include "platform/coreml/Float16.h"
#include "platform/coreml/MLMultiArray.h"
#include "support/ThrownBy.h"

namespace aurivox {
namespace {

using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using Glue = StyleTTS2GlueOps;
using Arrays = StyleTTS2MultiArray;
using mirelo::testing::thrownBy;

// Logits [1, T, C] whose every value is `logit`.
std::shared_ptr<MLMultiArray> uniformLogits(std::int64_t tokens, std::int64_t bins, float logit) {
    // The number of values must equal the product of the shape, or makeFloat32 throws.
    return Arrays::makeFloat32(std::vector<float>(static_cast<std::size_t>(tokens * bins), logit), {1, tokens, bins});
}

// The inverse of the sigmoid: a logit made from 0.3 counts as 0.3 in a duration sum. p must lie
// strictly between 0 and 1, since either end gives an infinity.
float logitOf(double p) { return static_cast<float>(std::log(p / (1.0 - p))); }

struct DurationCase {
    std::string name;
    std::shared_ptr<MLMultiArray> logits;
    std::vector<std::int64_t> durations;
};

// A token's duration is the sum of the sigmoids of its bins, rounded, and at least 1. Five zero
// logits give 5 × 0.5 = 2.5 and so 3 frames; rounding halves to even would give 2.
TEST(StyleTTS2GlueOps, DurationsRoundHalvesAwayFromZeroWithAFloorOfOne) {
    // A sum of 0.3 is below 1 and still gives one frame; 3.5 rounds up to 4.
    const std::vector<DurationCase> cases = {
        {"all zero, 2.5 per token", uniformLogits(3, 5, 0.0f), {3, 3, 3}},
        {"sum 0.3", Arrays::makeFloat32({logitOf(0.3)}, {1, 1, 1}), {1}},
        {"sum 0.2", Arrays::makeFloat32({logitOf(0.2)}, {1, 1, 1}), {1}},
        {"sum 3.5", uniformLogits(1, 7, 0.0f), {4}},
        {"no tokens", Arrays::makeFloat32({}, {1, 0, 5}), {}},
        {"per token", Arrays::makeFloat32({logitOf(0.3), -40.0f, -40.0f, 40.0f, 40.0f, 0.0f}, {1, 2, 3}), {1, 3}},
    };
    // In the last case the logits -40 and 40 stand for almost 0 and almost 1: the first token sums
    // to 0.3 and gets 1 frame, the second to 1 + 1 + 0.5 = 2.5 and gets 3.
    for (const auto& c : cases) EXPECT_EQ(Glue::roundDurations(*c.logits), c.durations) << c.name;
}

TEST(StyleTTS2GlueOps, DurationsAreReadThroughTheArraysOwnIndexing) {
    // Float16 values with padded rows: element (0, i, j) at i * 8 + j; the padding holds 40s.
    auto padded = MLMultiArray::make({1, 2, 3}, MLMultiArrayDataType::float16, {16, 8, 1});
    // Fills the whole storage by raw offset, padding included. Code that read the values as one
    // packed run would take three 40s for the second token and get 3 frames instead of 1.
    for (std::int64_t offset = 0; offset < padded->storageElementCount(); ++offset) {
        padded->setValueAtStorageOffset(offset, 40.0);
    }
    const std::vector<float> logits = {0.0f, 0.0f, 0.0f, -40.0f, -40.0f, 0.0f};
    // setValue takes the logical index, so index 3 is element (0, 1, 0) and lands at storage
    // offset 8, not 3.
    for (std::int64_t i = 0; i < 6; ++i) padded->setValue(i, logits[static_cast<std::size_t>(i)]);
    EXPECT_EQ(Glue::roundDurations(*padded), (std::vector<std::int64_t>{2, 1}));  // 1.5 -> 2, 0.5 -> 1
}

TEST(StyleTTS2GlueOps, LogitsOfAnotherRankAreRefused) {
    // Fifteen values would suit three tokens of five bins, so only the missing first dimension can
    // be the reason for the refusal.
    const auto flat = Arrays::makeFloat32(std::vector<float>(15, 0.0f), {3, 5});
    const auto error = thrownBy<StyleTTS2Error>([&] { Glue::roundDurations(*flat); });
    EXPECT_EQ(error.errorCase(), StyleTTS2Error::Case::invalidTensorShape);
    EXPECT_EQ(std::string(error.what()),
              "StyleTTS2 duration_logits tensor shape mismatch: expected [1, T, C], got [3, 5]");
}

TEST(StyleTTS2GlueOps, AlignmentRunsEachTokenOverItsFrames) {
    // One row per token, one column per frame: durations 2 and 1 give the rows 1 1 0 and 0 0 1.
    // Each column holds a single 1.
    const auto two = Glue::buildAlignmentMatrix({2, 1});
    EXPECT_EQ(two.totalFrames, 3);
    EXPECT_EQ(two.matrix, (std::vector<float>{1, 1, 0, 0, 0, 1}));
    const auto long_ = Glue::buildAlignmentMatrix({1, 3});
    EXPECT_EQ(long_.totalFrames, 4);
    EXPECT_EQ(long_.matrix, (std::vector<float>{1, 0, 0, 0, 0, 1, 1, 1}));
    // A duration of zero is accepted and leaves the token's row all zero, though roundDurations
    // itself never returns less than 1.
    const auto withZero = Glue::buildAlignmentMatrix({1, 0, 2});
    EXPECT_EQ(withZero.matrix, (std::vector<float>{1, 0, 0, 0, 0, 0, 0, 1, 1}));
    const auto none = Glue::buildAlignmentMatrix({});
    EXPECT_EQ(none.totalFrames, 0);
    EXPECT_TRUE(none.matrix.empty());
}

TEST(StyleTTS2GlueOps, TheTwoProductsSpreadFeaturesOverFrames) {
    const auto alignment = Glue::buildAlignmentMatrix({1, 3});
    // tEn taken as channels × tokens: 2 × 2.
    EXPECT_EQ(Glue::matmulAligned({1, 2, 10, 20}, 2, 2, alignment.matrix, 4),
              (std::vector<float>{1, 2, 2, 2, 10, 20, 20, 20}));
    // d taken as tokens × channels (2 × 3), transposed first: en is 3 × 4.
    const std::vector<float> d = {1, 2, 3, 4, 5, 6};
    // matmulAligned wants channels by tokens, so d is transposed first into 1 4, 2 5, 3 6. With
    // durations 1 and 3 the first channel then reads 1 once and 4 three times.
    const auto en = Glue::matmulAligned(Glue::transposeLast2D(d, 2, 3), 3, 2, alignment.matrix, 4);
    EXPECT_EQ(en, (std::vector<float>{1, 4, 4, 4, 2, 5, 5, 5, 3, 6, 6, 6}));
    // After the shift frames 0 and 1 both hold token 0's features.
    EXPECT_EQ(Glue::hifiganShift(en, 3, 4), (std::vector<float>{1, 1, 4, 4, 2, 2, 5, 5, 3, 3, 6, 6}));
}

TEST(StyleTTS2GlueOps, TransposeAndShiftTables) {
    EXPECT_EQ(Glue::transposeLast2D({1, 2, 3, 4, 5, 6}, 2, 3), (std::vector<float>{1, 4, 2, 5, 3, 6}));
    // Each row moves one frame to the right, repeats its first value and drops its last.
    EXPECT_EQ(Glue::hifiganShift({7, 8, 9}, 1, 3), (std::vector<float>{7, 7, 8}));
    // Two channels of one frame stay as they are: there is nothing to shift, and no value may
    // cross from one row to the next.
    EXPECT_EQ(Glue::hifiganShift({7, 8}, 2, 1), (std::vector<float>{7, 8}));
    EXPECT_TRUE(Glue::hifiganShift({}, 0, 0).empty());
}

TEST(StyleTTS2GlueOps, BlendingMixesEachHalfWithItsOwnWeight) {
    std::vector<float> sampled(256), reference(256);
    // The two inputs differ only in sign, so the sign of a result shows which one it came from.
    for (int i = 0; i < 256; ++i) {
        sampled[static_cast<std::size_t>(i)] = static_cast<float>(i);
        reference[static_cast<std::size_t>(i)] = static_cast<float>(-i);
    }
    // The first weight is the sampled share of the first 128 values and the second weight that of
    // the last 128; the reference supplies the rest. With 1 and 0 the first half is all sampled
    // and the second all reference.
    const auto acousticSampled = Glue::blendStyle(sampled, reference, 1.0f, 0.0f);
    EXPECT_EQ(acousticSampled.ref128, std::vector<float>(sampled.begin(), sampled.begin() + 128));
    EXPECT_EQ(acousticSampled.s128, std::vector<float>(reference.begin() + 128, reference.end()));
    const auto referenceOnly = Glue::blendStyle(sampled, reference, 0.0f, 0.0f);
    EXPECT_EQ(referenceOnly.ref128, std::vector<float>(reference.begin(), reference.begin() + 128));
    const auto quarter = Glue::blendStyle(sampled, reference, 0.25f, 0.75f);
    // 0.25 × 100 + 0.75 × (-100) = -50. The second half starts at input index 128, so its first
    // value is 0.75 × 128 - 0.25 × 128 = 64.
    EXPECT_FLOAT_EQ(quarter.ref128[100], 0.25f * 100 - 0.75f * 100);
    EXPECT_FLOAT_EQ(quarter.s128[0], 0.75f * 128 - 0.25f * 128);
    // Weights outside 0 to 1 are taken as they are.
    EXPECT_FLOAT_EQ(Glue::blendStyle(sampled, reference, 2.0f, 0.0f).ref128[1], 2.0f + 1.0f);
}

TEST(StyleTTS2GlueOps, BrokenPreconditionsAreRefusedNamingTheOperation) {
    const auto refused = [](const auto& call) {
        return std::string(thrownBy<StyleTTS2Error>(call).what());
    };
    EXPECT_NE(refused([] { Glue::buildAlignmentMatrix({1, -1}); }).find("StyleTTS2 buildAlignmentMatrix tensor shape"),
              std::string::npos);
    EXPECT_NE(refused([] { Glue::matmulAligned({1, 2, 3}, 2, 2, {1, 0, 0, 1}, 2); }).find("StyleTTS2 matmulAligned"),
              std::string::npos);
    // One value cannot fill a row of 2^32 frames, so the call must throw before it makes room for
    // the result. The frame count would become 0 if cut to 32 bits, and the LL is needed because
    // an int cannot be shifted by 32.
    EXPECT_NE(refused([] { Glue::matmulAligned({1}, 1, 1, {1}, 1LL << 32); }).find("matmulAligned"),
              std::string::npos);
    EXPECT_NE(refused([] { Glue::transposeLast2D({1, 2, 3}, 2, 2); }).find("StyleTTS2 transposeLast2D"),
              std::string::npos);
    EXPECT_NE(refused([] { Glue::hifiganShift({1, 2, 3}, 2, 2); }).find("StyleTTS2 hifiganShift"), std::string::npos);
    // Two channels without frames are refused although the value count of 0 fits, while zero
    // channels with zero frames pass above.
    EXPECT_NE(refused([] { Glue::hifiganShift({}, 2, 0); }).find("StyleTTS2 hifiganShift"), std::string::npos);
    EXPECT_EQ(refused([] { Glue::blendStyle(std::vector<float>(255), std::vector<float>(256), 0, 0); }),
              "StyleTTS2 blendStyle tensor shape mismatch: expected 256 values, got 255 values");
    EXPECT_EQ(refused([] { Arrays::makeFloat32({1, 2, 3}, {1, 2}); }),
              "StyleTTS2 makeFloat32 tensor shape mismatch: expected as many values as [1, 2] holds, got 3 values");
    EXPECT_NE(refused([] { Arrays::makeInt32({1}, {1, 2}); }).find("StyleTTS2 makeInt32"), std::string::npos);
}

TEST(StyleTTS2MultiArray, MadeArraysHoldTheirValuesInRowMajorOrder) {
    const auto floats = Arrays::makeFloat32({1, 2, 3, 4, 5, 6}, {1, 2, 3});
    EXPECT_EQ(floats->dataType(), MLMultiArrayDataType::float32);
    EXPECT_EQ(Arrays::shape(*floats), (Arrays::Shape{1, 2, 3}));
    // The flat index is 1 × 3 + 2 = 5, the sixth value.
    EXPECT_EQ(floats->value(1 * 3 + 2), 6.0);  // element (0, 1, 2)
    const auto ints = Arrays::makeInt32({7, -8}, {2});
    EXPECT_EQ(ints->dataType(), MLMultiArrayDataType::int32);
    EXPECT_EQ(Arrays::extractFloats(*ints), (std::vector<float>{7, -8}));
    EXPECT_EQ(Arrays::shapeText({1, 80, 12}), "[1, 80, 12]");
}

TEST(StyleTTS2MultiArray, FloatsComeOutOfEveryElementTypeAndLayout) {
    auto half = MLMultiArray::make({1}, MLMultiArrayDataType::float16);
    // Writes the 16-bit pattern straight into the storage, so the read is tested without relying
    // on setValue to convert.
    static_cast<std::uint16_t*>(half->dataPointer())[0] = platform::coreml::Float16::fromFloat(1.5f);
    EXPECT_EQ(Arrays::extractFloats(*half), (std::vector<float>{1.5f}));
    auto wide = MLMultiArray::make({2}, MLMultiArrayDataType::float64);
    wide->setValue(0, 0.25);
    wide->setValue(1, -3.0);
    EXPECT_EQ(Arrays::extractFloats(*wide), (std::vector<float>{0.25f, -3.0f}));
    EXPECT_EQ(Arrays::extractFloats(*Arrays::makeFloat32({0.5f, 2.0f}, {2, 1})), (std::vector<float>{0.5f, 2.0f}));
    // A padded layout is read through its strides, never its padding.
    auto padded = MLMultiArray::make({2, 2}, MLMultiArrayDataType::float32, {4, 1});
    // With strides 4 and 1 the elements lie at offsets 0, 1, 4 and 5. A packed read would return
    // 0, 1, 99, 99.
    for (std::int64_t o = 0; o < padded->storageElementCount(); ++o) padded->setValueAtStorageOffset(o, 99.0);
    for (std::int64_t i = 0; i < 4; ++i) padded->setValue(i, static_cast<double>(i));
    EXPECT_EQ(Arrays::extractFloats(*padded), (std::vector<float>{0, 1, 2, 3}));
}

}  // namespace
}  // namespace aurivox
