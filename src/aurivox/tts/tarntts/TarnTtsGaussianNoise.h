#pragma once

#include <cstdint>
#include <span>

namespace aurivox {

// The seeded noise the flow decoder starts from: a SplitMix64 sequence (the increment
// 0x9E3779B97F4A7C15 added to the state before each draw, then the standard finalising mix)
// turned into standard normal values by Box–Muller, cosine branch only, two draws per value. One
// seed always gives the same values. A plain value; one per synthesis.
class TarnTtsGaussianNoise {
public:
    // The state a seed of 0 starts from, so 0 and this seed give the same noise.
    static constexpr std::uint64_t fallbackSeed = 0xDEADBEEFCAFEBABEULL;

    explicit TarnTtsGaussianNoise(std::uint64_t seed);

    // The next mixed 64-bit value.
    std::uint64_t next();
    // (next() >> 11) × 2^-53: a double uniform over [0, 1).
    double nextUniform();
    // √(−2·ln u1) × cos(2π·u2) of two uniforms, u1 drawn first, in double precision and rounded to
    // single. A draw of exactly 0 counts as the smallest positive normal double, so the logarithm
    // stays finite.
    float nextGaussian();
    // nextGaussian() for every value, in order.
    void fill(std::span<float> values);

    std::uint64_t state() const { return state_; }

private:
    std::uint64_t state_;
};

}  // namespace aurivox
