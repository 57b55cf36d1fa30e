/*
 * Produces a repeatable stream of normally distributed floats from one 64-bit state_, so an added
 * or dropped draw shifts every later value.
 */
#include "aurivox/tts/styletts2/pipeline/sampler/StyleTTS2NoiseSource.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>

namespace aurivox {

// SplitMix64: the state only advances by a constant, wrapping at 2^64, and the mixing never feeds
// back into it.
std::uint64_t StyleTTS2NoiseSource::nextUInt64() {
    state_ += 0x9e3779b97f4a7c15ULL;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// Keeps the top 53 bits, which a double holds exactly, so the result lies in [0, 1).
double StyleTTS2NoiseSource::nextUniform() { return static_cast<double>(nextUInt64() >> 11) * 0x1.0p-53; }

float StyleTTS2NoiseSource::nextGaussian() {
    // A zero draw would make the logarithm infinite: it becomes the smallest normal double.
    constexpr double smallest = std::numeric_limits<double>::min();
    // Box-Muller uses two draws per value, u1 first; swapping them changes the stream.
    double u1 = nextUniform();
    double u2 = nextUniform();
    if (u1 == 0.0) u1 = smallest;
    if (u2 == 0.0) u2 = smallest;
    return static_cast<float>(std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2));
}

std::vector<float> StyleTTS2NoiseSource::nextGaussianArray(std::int64_t count) {
    if (count < 0) throw std::invalid_argument("StyleTTS2NoiseSource: negative count " + std::to_string(count));
    std::vector<float> out(static_cast<std::size_t>(count));
    fillGaussians(out.data(), out.size());
    return out;
}

void StyleTTS2NoiseSource::fillGaussians(float* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) out[i] = nextGaussian();
}

}  // namespace aurivox
