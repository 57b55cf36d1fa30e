/*
 * Checks vector normalization and the log of a sum of exponentials, mostly at inputs where the
 * textbook formula breaks down: zero, empty, very large and infinite values.
 */
#include "aurivox/diarizer/offline/utils/VDSPOperations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using aurivox::VDSPOperations;

namespace {

constexpr float vdspOperationsInf = std::numeric_limits<float>::infinity();

TEST(VDSPOperations, L2NormalizeScalesToUnitLengthAndLeavesZeroAndEmptyAlone) {
    const auto unit = VDSPOperations::l2Normalize({3, 4});
    ASSERT_EQ(unit.size(), 2u);
    EXPECT_FLOAT_EQ(unit[0], 0.6f);
    EXPECT_FLOAT_EQ(unit[1], 0.8f);
    EXPECT_EQ(VDSPOperations::l2Normalize({0, 0}), (std::vector<float>{0, 0}));
    EXPECT_TRUE(VDSPOperations::l2Normalize({}).empty());
    // A tiny vector still reaches unit length: the 1e-12 floor only guards zero.
    const auto tiny = VDSPOperations::l2Normalize({1e-20f, 0});
    EXPECT_FLOAT_EQ(tiny[0], 1e-20f * (1.0f / 1e-12f));
}

TEST(VDSPOperations, LogSumExp) {
    // exp(1000) overflows a float, so the maximum has to be factored out: 1000 + log(1 + 1). With
    // an infinite maximum that subtraction would give NaN, hence the infinite rows. An empty sum
    // is 0, whose log is minus infinity.
    const struct {
        std::vector<float> values;
        float expected;
    } cases[] = {
        {{0, 0}, std::log(2.0f)}, {{}, -vdspOperationsInf},     {{1000, 1000}, 1000 + std::log(2.0f)},  // no overflow
        {{-vdspOperationsInf, -vdspOperationsInf}, -vdspOperationsInf},     {{-vdspOperationsInf, 0}, 0}, {{vdspOperationsInf, 1}, vdspOperationsInf},
        {{2.5f}, 2.5f},
    };
    for (const auto& c : cases) {
        const float result = VDSPOperations::logSumExp(c.values);
        // Infinities are compared exactly, since EXPECT_FLOAT_EQ would also accept the largest
        // finite floats.
        if (std::isinf(c.expected))
            EXPECT_EQ(result, c.expected);
        else
            EXPECT_FLOAT_EQ(result, c.expected);
    }
}

}  // namespace
