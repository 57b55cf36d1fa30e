#include "aurivox/tts/plivet/pipeline/PlivetGaussianNoise.h"

#include <cmath>

namespace aurivox {

namespace {

// SplitMix64's mixing without its last xor-shift, which leaves the top 24 bits read here as
// they are.
std::uint64_t mix(std::uint64_t x) {
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x;
}

// The top 24 bits plus one over 2^24: in (0, 1], so the logarithm below stays finite.
float unit(std::uint64_t bits) { return static_cast<float>((bits >> 40) + 1) / 16777216.0f; }

// One unit below the single-precision value closest to 2π (bit pattern 0x40C90FDA).
constexpr float twoPi = 6.283185f;

}  // namespace

float PlivetGaussianNoise::next() {
    if (hasSaved_) {
        hasSaved_ = false;
        return saved_;
    }
    const float u1 = unit(mix(state_ + gamma));
    const float u2 = unit(mix(state_ + 2 * gamma));
    state_ += 2 * gamma;
    const float r = std::sqrt(-2.0f * std::log(u1));
    const float theta = u2 * twoPi;
    saved_ = r * std::sin(theta);
    hasSaved_ = true;
    return r * std::cos(theta);
}

}  // namespace aurivox
