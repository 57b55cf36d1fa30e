#include "platform/coreml/Float16.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using platform::coreml::Float16;

TEST(Float16, EveryFiniteAndInfiniteHalfSurvivesTheRoundTrip) {
    for (std::uint32_t bits = 0; bits <= 0xFFFF; ++bits) {
        const auto half = static_cast<std::uint16_t>(bits);
        const bool isNaN = (half & 0x7C00) == 0x7C00 && (half & 0x3FF) != 0;
        const float value = Float16::toFloat(half);
        if (isNaN) {
            EXPECT_TRUE(std::isnan(value));
            EXPECT_TRUE(std::isnan(Float16::toFloat(Float16::fromFloat(value))));
        } else {
            ASSERT_EQ(Float16::fromFloat(value), half) << "bits " << bits;
        }
    }
}

TEST(Float16, NarrowingRoundsToNearestEven) {
    struct Case {
        float input;
        float expected;
    };
    const std::vector<Case> cases = {
        {1.0f, 1.0f},
        {-2.5f, -2.5f},
        {65504.0f, 65504.0f},
        {65519.0f, 65504.0f},                                      // below the halfway point to 65536
        {65520.0f, std::numeric_limits<float>::infinity()},        // halfway rounds up: out of range
        {1.0f + std::ldexp(1.0f, -11), 1.0f},                      // tie, even neighbour below
        {1.0f + 3 * std::ldexp(1.0f, -11), 1.0f + std::ldexp(1.0f, -9)},  // tie, even neighbour above
        {std::ldexp(1.0f, -24), std::ldexp(1.0f, -24)},            // smallest subnormal
        {std::ldexp(1.0f, -25), 0.0f},                             // tie with zero goes to zero
        {std::ldexp(1.5f, -25), std::ldexp(1.0f, -24)},
        {std::ldexp(1.0f, -30), 0.0f},
        {-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Float16::toFloat(Float16::fromFloat(c.input)), c.expected) << c.input;
    }
    EXPECT_EQ(Float16::fromFloat(-0.0f), 0x8000);
    EXPECT_TRUE(std::isnan(Float16::toFloat(Float16::fromFloat(std::nanf("")))));
}

TEST(Float16, BulkConversionMatchesSingleValues) {
    const std::vector<float> values = {0.1f, -3.75f, 1e-6f, 7e4f};
    std::vector<std::uint16_t> halves(values.size());
    std::vector<float> back(values.size());
    Float16::convert(values.data(), halves.data(), values.size());
    Float16::convert(halves.data(), back.data(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(halves[i], Float16::fromFloat(values[i]));
        EXPECT_EQ(back[i], Float16::toFloat(halves[i]));
    }
}
