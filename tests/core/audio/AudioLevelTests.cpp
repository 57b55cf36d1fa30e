/*
 * Checks the meter's formula and the two level thresholds at their borders. The meter takes a sum
 * of squares and a sample count and yields a level from 0 to 1.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/audio/AudioLevel.h"

using namespace mirelo;

namespace {

struct MeterCase {
    float sumSquares;
    std::int64_t sampleCount;
    float level;
};

class MeterLevel : public ::testing::TestWithParam<MeterCase> {};

TEST_P(MeterLevel, IsSixTimesTheRmsClippedAtOne) {
    const auto& c = GetParam();
    EXPECT_FLOAT_EQ(AudioLevel::meterLevel(c.sumSquares, c.sampleCount), c.level);
}

INSTANTIATE_TEST_SUITE_P(Cases, MeterLevel,
                         ::testing::Values(MeterCase{1, 0, 0}, MeterCase{1, -5, 0}, MeterCase{-1, 100, 0},
                                           MeterCase{std::numeric_limits<float>::quiet_NaN(), 100, 0},
                                           MeterCase{0, 100, 0}, MeterCase{1, 100, 0.6f},
                                           MeterCase{100.0f / 36, 100, 1},  // RMS exactly 1/6
                                           MeterCase{50, 100, 1}, MeterCase{std::numeric_limits<float>::infinity(), 10, 1}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(AudioLevel, ThresholdsAreStrict) {
    EXPECT_FALSE(AudioLevel::isSilent(0.01f));
    EXPECT_TRUE(AudioLevel::isSilent(0.0099f));
    EXPECT_TRUE(AudioLevel::isSilent(0));
    EXPECT_FALSE(AudioLevel::isDigitallyDead(0.0005f));
    EXPECT_TRUE(AudioLevel::isDigitallyDead(0.00049f));
    // 0.005 lies between the two limits: silent, but not dead.
    EXPECT_FALSE(AudioLevel::isDigitallyDead(0.005f));
    EXPECT_TRUE(AudioLevel::isSilent(0.005f));
}

}  // namespace
