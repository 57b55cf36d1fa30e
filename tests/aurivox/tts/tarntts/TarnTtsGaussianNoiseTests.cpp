#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "aurivox/tts/tarntts/TarnTtsGaussianNoise.h"

namespace aurivox {
namespace {

TEST(TarnTtsGaussianNoise, SplitMixDrawsInPairs) {
    // The increment is added to the state before each mix.
    TarnTtsGaussianNoise fromOne(1);
    EXPECT_EQ(fromOne.state(), 1u);
    fromOne.next();
    EXPECT_EQ(fromOne.state(), 1u + 0x9E3779B97F4A7C15ULL);

    // Two uniform draws per value, so a value and the next pair of draws agree.
    TarnTtsGaussianNoise a(42);
    TarnTtsGaussianNoise b(42);
    a.nextGaussian();
    b.nextUniform();
    b.nextUniform();
    EXPECT_EQ(a.state(), b.state());
    for (int i = 0; i < 1000; ++i) {
        const double u = b.nextUniform();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
    }
}

TEST(TarnTtsGaussianNoise, SeedZeroIsTheFallbackSeed) {
    std::vector<float> zero(64);
    std::vector<float> fallback(64);
    TarnTtsGaussianNoise(0).fill(zero);
    TarnTtsGaussianNoise(TarnTtsGaussianNoise::fallbackSeed).fill(fallback);
    EXPECT_EQ(zero, fallback);
    EXPECT_EQ(TarnTtsGaussianNoise(0).state(), 0xDEADBEEFCAFEBABEULL);

    // The first values of seed 42 and of the fallback seed, as numpy computes them.
    std::vector<float> first(4);
    TarnTtsGaussianNoise(42).fill(first);
    EXPECT_FLOAT_EQ(first[0], 0.41471976F);
    EXPECT_FLOAT_EQ(first[1], -0.89188623F);
    EXPECT_FLOAT_EQ(first[2], 1.729593F);
    EXPECT_FLOAT_EQ(first[3], 0.54562044F);
    EXPECT_FLOAT_EQ(zero[0], -0.5383828F);
    EXPECT_FLOAT_EQ(zero[1], 0.87157243F);
}

}  // namespace
}  // namespace aurivox
