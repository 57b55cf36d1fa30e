#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace aurivox {

// The seeded generator of the token-language-model engines (Chatterbox, Chatterbox Wisp,
// NeuTTS-Vel): the published SplitMix64 step over one 64-bit state, with uniform doubles and
// Box-Muller normals. A synthesis makes one from its seed and passes it by reference to every
// step that draws, so one seed fixes every draw of the call. All arithmetic wraps modulo 2^64;
// the draws are inline and allocate nothing. Not for concurrent use.
struct SplitMix64 {
    std::uint64_t state = 0;

    // The state is the seed itself (0 is a valid seed).
    explicit SplitMix64(std::uint64_t seed) : state(seed) {}

    std::uint64_t next() {
        state += 0x9E3779B97F4A7C15ULL;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // In [0, 1): the top 53 bits of one step.
    double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

    // sqrt(-2 ln max(u1, 1e-12)) cos(2 pi u2) in double precision, stored as a float. Two steps,
    // u1 first; the second Box-Muller value is never used.
    float gaussian() {
        const double u1 = std::fmax(uniform(), 1e-12);
        const double u2 = uniform();
        return static_cast<float>(std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2));
    }

    // `count` draws of gaussian() into `out`, bit for bit the same values and the same state
    // afterwards. The noise arrays of a synthesis hold millions of values, so the logarithms and
    // cosines run four at a time where the processor allows it.
    void fillGaussians(float* out, std::size_t count);
};

}  // namespace aurivox
