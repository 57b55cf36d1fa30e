#pragma once

#include <array>
#include <cstdint>
#include <limits>

namespace aurivox {

// The engine's reproducible random source: xoshiro256** seeded through SplitMix64. The flow
// decoder's noise is drawn from it, so one seed always gives the same audio. A plain value:
// copying it copies the sequence position. Its owner keeps one for a whole stream or session
// and passes it by reference to every draw. Meets the standard's uniform random bit generator
// requirements.
class SeededRNG {
public:
    using result_type = std::uint64_t;

    // The four state words are the first four outputs of SplitMix64 started at the seed.
    explicit SeededRNG(std::uint64_t seed);

    // The next xoshiro256** value.
    std::uint64_t next();
    result_type operator()() { return next(); }
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return std::numeric_limits<result_type>::max(); }

    // An integer uniform over 0 ... 2^24, both ends included (2^24 + 1 values), by the 32-bit
    // multiply-and-reject method: r = low 32 bits of next(), m = r x (2^24 + 1); while the low 32
    // bits of m fall below (2^32 - (2^24 + 1)) mod (2^24 + 1) a new r is drawn; the draw is m >> 32.
    // Exactly this method keeps seeded audio reproducible.
    std::uint32_t nextUnitStep();

    // nextUnitStep() x 2^-24: a float uniform over [0, 1], both ends included.
    float nextUnitFloat();

    const std::array<std::uint64_t, 4>& state() const { return state_; }

    bool operator==(const SeededRNG&) const = default;

private:
    std::array<std::uint64_t, 4> state_;
};

}  // namespace aurivox
