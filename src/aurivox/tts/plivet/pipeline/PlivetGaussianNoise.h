#pragma once

#include <cstdint>

namespace aurivox {

// The seeded Gaussian source of the Plivet latent frames: Box–Muller pairs over the SplitMix64
// sequence, in single precision. A seed of 0 stands for the constant 0x9E3779B97F4A7C15, so
// both give the same values. One per synthesis call; not shared between threads.
class PlivetGaussianNoise {
public:
    static constexpr std::uint64_t gamma = 0x9E3779B97F4A7C15ULL;

    explicit PlivetGaussianNoise(std::uint64_t seed) : state_(seed == 0 ? gamma : seed) {}

    // r·cos θ of a new pair, then the saved r·sin θ, then a new pair, and so on.
    float next();

private:
    std::uint64_t state_;
    float saved_ = 0;
    bool hasSaved_ = false;
};

}  // namespace aurivox
