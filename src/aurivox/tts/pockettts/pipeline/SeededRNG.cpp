/*
 * Expands one seed into four state words, steps them with xoshiro256**, and scales bounded integer
 * draws into unit floats.
 */
#include "aurivox/tts/pockettts/pipeline/SeededRNG.h"

namespace aurivox {

namespace {

// The shift must lie in 1 to 63, since 0 would shift right by the full 64 bits, which is
// undefined.
constexpr std::uint64_t rotl(std::uint64_t value, int shift) { return (value << shift) | (value >> (64 - shift)); }

// 2^24 + 1 outcomes, and the low-word threshold below which a product is biased:
// (2^32 - bound) mod bound.
constexpr std::uint64_t unitStepBound = (std::uint64_t{1} << 24) + 1;
constexpr std::uint64_t unitStepThreshold = ((std::uint64_t{1} << 32) - unitStepBound) % unitStepBound;
static_assert(unitStepThreshold == 16776961);

constexpr std::uint64_t low32(std::uint64_t value) { return value & 0xFFFFFFFFULL; }

}  // namespace

SeededRNG::SeededRNG(std::uint64_t seed) {
    for (std::uint64_t k = 1; k <= 4; ++k) {
        // Unsigned wrap-around is intended. The mixing is one-to-one, so four different counters
        // give four different words and the state is never all zero, even for seed 0.
        std::uint64_t z = seed + k * 0x9E3779B97F4A7C15ULL;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        state_[k - 1] = z ^ (z >> 31);
    }
}

std::uint64_t SeededRNG::next() {
    auto& s = state_;
    const std::uint64_t result = rotl(s[1] * 5, 7) * 9;
    // Must be taken before s[1] is changed below.
    const std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 45);
    return result;
}

std::uint32_t SeededRNG::nextUnitStep() {
    std::uint64_t m = low32(next()) * unitStepBound;
    // The threshold is smaller than the bound, so most draws skip the loop.
    if (low32(m) < unitStepBound) {
        while (low32(m) < unitStepThreshold) m = low32(next()) * unitStepBound;
    }
    return static_cast<std::uint32_t>(m >> 32);
}

// Integers up to 2^24 are exact in a float, so nothing is rounded.
float SeededRNG::nextUnitFloat() { return static_cast<float>(nextUnitStep()) * 0x1.0p-24F; }

}  // namespace aurivox
