/*
 * Checks the noise source and the sigma schedule against reference values read from
 * references.json. The noise tests draw from a seeded source and compare raw integers, gaussians
 * and the state left behind, so that both the values and the number of draws are pinned. The
 * schedule tests compare whole sigma lists and then a few literal levels.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "aurivox/tts/styletts2/StyleTTS2Constants.h"
#include "aurivox/tts/styletts2/StyleTTS2TestSupport.h"
#include "aurivox/tts/styletts2/pipeline/sampler/StyleTTS2DiffusionSchedule.h"
#include "aurivox/tts/styletts2/pipeline/sampler/StyleTTS2NoiseSource.h"

namespace aurivox {
namespace {

using testing::jsonValues;
using testing::styleTts2References;

std::vector<float> numpyGaussians(std::uint64_t seed) {
    return jsonValues<float>(styleTts2References()["noise"][std::to_string(seed)]["gaussians"]);
}

TEST(StyleTTS2NoiseSource, TheRawStreamIsSplitMix64) {
    for (const std::uint64_t seed : {0ULL, 0xdeadbeefcafebabeULL, 42ULL}) {
        StyleTTS2NoiseSource source(seed);
        for (const auto& expected : styleTts2References()["noise"][std::to_string(seed)]["raw"]) {
            EXPECT_EQ(source.nextUInt64(), std::stoull(expected.get<std::string>())) << seed;
        }
    }
}

TEST(StyleTTS2NoiseSource, GaussiansMatchNumpyAndSeedZeroIsTheDefaultSeed) {
    for (const std::uint64_t seed : {0ULL, 0xdeadbeefcafebabeULL, 42ULL}) {
        StyleTTS2NoiseSource source(seed);
        // Two calls on one source must continue a single stream, so the second array starts where
        // the first stopped.
        const auto first = source.nextGaussianArray(256);
        const auto rest = source.nextGaussianArray(1024);
        std::vector<float> joined(first);
        joined.insert(joined.end(), rest.begin(), rest.end());
        const auto expected = numpyGaussians(seed);
        ASSERT_EQ(joined.size(), expected.size());
        for (std::size_t i = 0; i < joined.size(); ++i) EXPECT_NEAR(joined[i], expected[i], 1e-6f) << seed << " " << i;
        // One call of 1280 gives the same values, and every value cost two uniform draws.
        StyleTTS2NoiseSource once(seed);
        EXPECT_EQ(once.nextGaussianArray(1280), joined);
        StyleTTS2NoiseSource counted(seed);
        // Two raw draws for each of 1280 gaussians make 2560, after which both sources must hold
        // the same state.
        for (int i = 0; i < 2560; ++i) counted.nextUInt64();
        EXPECT_EQ(counted.state(), once.state());
    }
    EXPECT_EQ(numpyGaussians(0), numpyGaussians(0xdeadbeefcafebabeULL));
    EXPECT_NE(numpyGaussians(0), numpyGaussians(42));
    EXPECT_TRUE(StyleTTS2NoiseSource(7).nextGaussianArray(0).empty());
}

TEST(StyleTTS2NoiseSource, ANegativeCountIsRefused) {
    StyleTTS2NoiseSource source(1);
    EXPECT_THROW(source.nextGaussianArray(-1), std::invalid_argument);
    // The count is refused before any draw, so the state still equals that of a fresh source.
    EXPECT_EQ(source.state(), StyleTTS2NoiseSource(1).state());
}

TEST(StyleTTS2DiffusionSchedule, KarrasLevelsMatchNumpy) {
    using K = StyleTTS2Constants;
    const auto five = StyleTTS2DiffusionSchedule::karrasSigmas(K::diffusionSteps, K::sigmaMin, K::sigmaMax,
                                                               K::rhoSchedule);
    const auto expected = jsonValues<double>(styleTts2References()["karras"]["five"]);
    // A schedule of n steps holds n + 1 levels, the last one an exact zero.
    ASSERT_EQ(five.size(), 6u);
    for (std::size_t i = 0; i < five.size(); ++i) EXPECT_NEAR(five[i], expected[i], 1e-12) << i;
    EXPECT_NEAR(five[0], 3.0, 1e-12);
    // The Karras formula gives this level with rho 9: the ninth roots of 3 and 0.0001 are about
    // 1.1298 and 0.3594, a quarter of the way between them is 0.9372, and its ninth power is
    // 0.5579.
    EXPECT_NEAR(five[1], 0.557915, 1e-6);
    EXPECT_NEAR(five[4], 0.0001, 1e-12);
    EXPECT_EQ(five[5], 0.0);

    const auto two = StyleTTS2DiffusionSchedule::karrasSigmas(2, K::sigmaMin, K::sigmaMax, K::rhoSchedule);
    ASSERT_EQ(two.size(), 3u);
    EXPECT_NEAR(two[0], 3.0, 1e-12);
    EXPECT_NEAR(two[1], 0.0001, 1e-12);
    EXPECT_EQ(two[2], 0.0);
    // A single step has no spacing, as the position i / (n - 1) would divide by zero.
    EXPECT_THROW(StyleTTS2DiffusionSchedule::karrasSigmas(1, K::sigmaMin, K::sigmaMax, K::rhoSchedule),
                 std::invalid_argument);
}

}  // namespace
}  // namespace aurivox
