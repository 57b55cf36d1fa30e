#include "platform/coreml/Float16.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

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

// The bulk conversions give, bit for bit, what the single-value ones give, over every half and
// over float patterns drawn from a fixed seed (every exponent, so the subnormal, tie, overflow,
// infinity and NaN cases among them), at every length and alignment a run may have, and also
// with another rounding mode and with denormals flushed in force.
TEST(Float16, BulkConversionMatchesSingleValuesOverEveryClassOfValue) {
    std::vector<std::uint16_t> everyHalf(0x10000);
    for (std::uint32_t bits = 0; bits <= 0xFFFF; ++bits) everyHalf[bits] = static_cast<std::uint16_t>(bits);
    std::mt19937 random(16011);
    std::vector<float> floats;
    for (std::uint32_t exponent = 0; exponent <= 0xFF; ++exponent) {
        for (int k = 0; k < 400; ++k) {
            std::uint32_t mantissa = random() & 0x7FFFFFu;
            if (k % 4 == 1) mantissa = (mantissa & ~0x1FFFu) | 0x1000u;  // a tie at the half's precision
            if (k % 4 == 2) mantissa &= ~0x1FFFu;                        // exact in a half
            const std::uint32_t bits = (random() & 1u) << 31 | exponent << 23 | mantissa;
            float value;
            std::memcpy(&value, &bits, sizeof value);
            floats.push_back(value);
        }
    }
    const auto check = [&](const char* setting) {
        SCOPED_TRACE(setting);
        for (const std::size_t offset : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{7}}) {
            for (const std::size_t length : {std::size_t{0}, std::size_t{5}, std::size_t{8}, std::size_t{13}, floats.size() - offset}) {
                std::vector<std::uint16_t> halves(length);
                Float16::convert(floats.data() + offset, halves.data(), length);
                for (std::size_t i = 0; i < length; ++i) {
                    const float value = floats[offset + i];
                    std::uint32_t bits;
                    std::memcpy(&bits, &value, sizeof bits);
                    ASSERT_EQ(halves[i], Float16::fromFloat(value)) << std::hex << "float bits " << bits;
                }
            }
            const std::size_t length = everyHalf.size() - offset;
            std::vector<float> widened(length);
            Float16::convert(everyHalf.data() + offset, widened.data(), length);
            for (std::size_t i = 0; i < length; ++i) {
                const float expected = Float16::toFloat(everyHalf[offset + i]);
                ASSERT_EQ(std::memcmp(&widened[i], &expected, sizeof expected), 0) << std::hex << "half " << everyHalf[offset + i];
            }
        }
    };
    check("the default rounding");
    const int rounding = std::fegetround();
    std::fesetround(FE_UPWARD);
    check("rounding upward in force");
    std::fesetround(rounding);
#if defined(__x86_64__)
    const unsigned int control = _mm_getcsr();
    _mm_setcsr(control | 0x8040u);  // flush to zero, denormals are zero
    check("denormals flushed in force");
    _mm_setcsr(control);
#endif
}
