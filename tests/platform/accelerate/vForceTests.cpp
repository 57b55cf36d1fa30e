/*
 * Checks the vector logarithm and square root against the standard library. The logarithm is
 * measured in steps between neighbouring floats over the whole positive range, then at zero,
 * negative, infinite and NaN input, and last for whether one number's result changes with the
 * numbers around it. Square roots must match exactly. Random inputs use fixed seeds, so they are
 * the same in each run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "platform/accelerate/vForce.h"

namespace vForce = platform::accelerate::vForce;

namespace {

// Distance in representable floats (both finite, same sign).
std::int64_t ulps(float a, float b) {
    std::int32_t ia, ib;
    // The bits are copied, since reading a float through an integer pointer would be undefined
    // behaviour.
    std::memcpy(&ia, &a, 4);
    std::memcpy(&ib, &b, 4);
    // For positive floats the bit patterns already rise with the value, but for negative ones they
    // run backwards. Subtracting from the minimum turns them round, so -0.0 becomes 0 and the
    // smallest negative denormal becomes -1.
    if (ia < 0) ia = std::numeric_limits<std::int32_t>::min() - ia;
    if (ib < 0) ib = std::numeric_limits<std::int32_t>::min() - ib;
    // Widened to 64 bits before subtracting, so that the difference cannot overflow.
    return std::llabs(static_cast<std::int64_t>(ia) - ib);
}

TEST(vForce, LogIsWithinTwoUlpsOfTheExactValueOverAllPositiveFloats) {
    // Every power of two from the smallest denormal up, with random mantissas, plus the
    // neighbourhood of 1 where the result is smallest.
    std::vector<float> x;
    std::mt19937 generator(11);
    std::uniform_int_distribution<std::uint32_t> mantissa(0, 0x7FFFFF);
    // Stops before exponent 255, which encodes infinity and NaN. Exponent 0 gives the denormals,
    // and zero itself should the mantissa be 0; the test on v drops that.
    for (std::uint32_t exponent = 0; exponent < 255; ++exponent)
        for (int k = 0; k < 400; ++k) {
            const std::uint32_t bits = exponent << 23 | mantissa(generator);
            float v;
            std::memcpy(&v, &bits, 4);
            if (v > 0) x.push_back(v);
        }
    // From 0.998 to 1.002 in steps of a millionth. The logarithm passes through zero here, so a
    // small absolute error is many steps.
    for (int k = -2000; k <= 2000; ++k) x.push_back(1.0f + static_cast<float>(k) * 1e-6f);
    std::vector<float> y(x.size());
    vForce::vvlogf(y.data(), x.data(), x.size());
    std::int64_t worst = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        // Worked out in double and then rounded to float, so the reference is far more precise
        // than the two steps allowed.
        const auto exact = static_cast<float>(std::log(static_cast<double>(x[i])));
        // Counting steps makes no sense at zero, where even a tiny error would span a huge number
        // of floats, so the logarithm of 1 has to be exactly 0.
        if (exact == 0) {
            EXPECT_EQ(y[i], 0.0f);
            continue;
        }
        worst = std::max(worst, ulps(y[i], exact));
        ASSERT_LE(ulps(y[i], exact), 2) << x[i] << ": " << y[i] << " vs " << exact;
    }
    RecordProperty("worstUlps", static_cast<int>(worst));
}

TEST(vForce, LogOfTheEdgesIsAsTheStandardLibraryGives) {
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<float> x{0.0f, -0.0f, -1.0f, inf, -inf, std::numeric_limits<float>::quiet_NaN(), 1.0f,
                               std::numeric_limits<float>::denorm_min()};
    std::vector<float> y(x.size());
    vForce::vvlogf(y.data(), x.data(), x.size());
    // Both zeros give minus infinity, while numbers below zero, minus infinity included, give NaN.
    EXPECT_EQ(y[0], -inf);
    EXPECT_EQ(y[1], -inf);
    EXPECT_TRUE(std::isnan(y[2]));
    EXPECT_EQ(y[3], inf);
    EXPECT_TRUE(std::isnan(y[4]));
    EXPECT_TRUE(std::isnan(y[5]));
    EXPECT_EQ(y[6], 0.0f);
    EXPECT_NEAR(y[7], std::log(std::numeric_limits<float>::denorm_min()), 1e-5);

    std::vector<float> inPlace{2.0f, 10.0f};
    vForce::vvlogf(inPlace.data(), inPlace.data(), inPlace.size());
    EXPECT_NEAR(inPlace[0], 0.6931472f, 1e-7);
    EXPECT_NEAR(inPlace[1], 2.3025851f, 1e-6);
}

TEST(vForce, LogOfANumberDoesNotDependOnItsNeighbours) {
    // Runs of ordinary numbers are worked through faster than runs holding a zero, a
    // denormal, a negative number or infinity; the ordinary numbers' logarithms are the same.
    std::mt19937 generator(12);
    std::uniform_real_distribution<float> value(1e-7f, 100.0f);
    std::vector<float> x(300);
    for (auto& v : x) v = value(generator);
    std::vector<float> plain(x.size());
    vForce::vvlogf(plain.data(), x.data(), x.size());
    // Puts one special value at the start, in the middle and at the very end, so it meets
    // different parts of the loop, then compares the other 299 bit for bit with the run that had
    // none.
    for (const float special : {0.0f, std::numeric_limits<float>::denorm_min(), -1.0f, std::numeric_limits<float>::infinity()})
        for (const std::size_t at : {std::size_t{0}, std::size_t{100}, x.size() - 1}) {
            auto mixed = x;
            mixed[at] = special;
            std::vector<float> y(x.size());
            vForce::vvlogf(y.data(), mixed.data(), mixed.size());
            for (std::size_t i = 0; i < x.size(); ++i) {
                if (i == at) continue;
                ASSERT_EQ(y[i], plain[i]) << "value " << i << " next to " << special;
            }
        }
}

TEST(vForce, SquareRootsAsTheStandardLibraryGivesThem) {
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> x{0.0f, 4.0f, 2.0f, inf, -1.0f, std::numeric_limits<float>::denorm_min()};
    std::vector<float> y(x.size());
    vForce::vvsqrtf(y.data(), x.data(), x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        // A NaN never compares equal, so the negative input needs its own check.
        if (x[i] < 0) {
            EXPECT_TRUE(std::isnan(y[i]));
        } else {
            // IEEE 754 requires the square root to be correctly rounded, so equality can be asked
            // for even where the root is not exact, as for 2.
            EXPECT_EQ(y[i], std::sqrt(x[i])) << x[i];
        }
    }
    // Output over input, for the first two elements only; x is overwritten, so this has to come
    // after the comparisons.
    vForce::vvsqrtf(x.data(), x.data(), 2);
    EXPECT_EQ(x[1], 2.0f);
}

}  // namespace
