/*
 * Draws normal noise from a 64-bit state that advances with each draw: fill() uses two next()
 * values per float, so filling 3 values and then 5 gives the same 8 as one call.
 */
#include "aurivox/tts/tarntts/TarnTtsGaussianNoise.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace aurivox {

TarnTtsGaussianNoise::TarnTtsGaussianNoise(std::uint64_t seed) : state_(seed == 0 ? fallbackSeed : seed) {}

std::uint64_t TarnTtsGaussianNoise::next() {
    state_ += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// Dropping 11 bits leaves 53, which a double holds exactly; the largest result is 1 − 2^-53, never
// 1.
double TarnTtsGaussianNoise::nextUniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

float TarnTtsGaussianNoise::nextGaussian() {
    // The smallest positive normal double in place of 0: −2·ln u is then 1416.7928370645282 and
    // the angle 1.3980551375161837e-307.
    constexpr double smallest = std::numeric_limits<double>::min();
    // Two statements fix the draw order; within one expression the compiler could draw u2 first
    // and change the values of a seed.
    const double u1 = std::max(nextUniform(), smallest);
    const double u2 = std::max(nextUniform(), smallest);
    return static_cast<float>(std::sqrt(-2 * std::log(u1)) * std::cos(2 * std::numbers::pi * u2));
}

void TarnTtsGaussianNoise::fill(std::span<float> values) {
    for (float& value : values) value = nextGaussian();
}

}  // namespace aurivox
