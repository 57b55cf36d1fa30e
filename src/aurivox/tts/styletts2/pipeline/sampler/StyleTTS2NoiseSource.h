#pragma once

#include <cstdint>
#include <vector>

namespace aurivox {

// The seeded standard-normal stream that feeds the style sampler: SplitMix64 uniforms turned
// into Gaussians by Box–Muller (cosine branch only, two uniforms per value). The same seed
// always gives the same values. A value type: copies continue independently.
class StyleTTS2NoiseSource {
public:
    // Stands in for seed 0, so that "no seed" still draws a fixed stream.
    static constexpr std::uint64_t defaultSeed = 0xdeadbeefcafebabeULL;

    explicit StyleTTS2NoiseSource(std::uint64_t seed) : state_(seed == 0 ? defaultSeed : seed) {}

    // The next SplitMix64 output (the published algorithm).
    std::uint64_t nextUInt64();
    // The next uniform double in [0, 1): the output's top 53 bits.
    double nextUniform();
    // One standard normal value, rounded to float.
    float nextGaussian();
    // `count` successive values; a negative count throws std::invalid_argument.
    std::vector<float> nextGaussianArray(std::int64_t count);
    // The same, written into `out` (count values), with no allocation.
    void fillGaussians(float* out, std::size_t count);

    std::uint64_t state() const { return state_; }

private:
    std::uint64_t state_;
};

}  // namespace aurivox
