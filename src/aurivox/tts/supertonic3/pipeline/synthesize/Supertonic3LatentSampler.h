#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace aurivox {

// Sizes the Supertonic-3 latent from the predicted durations and fills it with Gaussian noise
// (Box-Muller over pairs of uniform draws). Stateless; any thread.
class Supertonic3LatentSampler {
public:
    // A source of uniform floats in [0, 1). The engine's is the system generator; tests pass a
    // seeded one. Called from the synthesizing thread: a source shared by overlapping syntheses
    // must be safe to call from several threads.
    using UniformSource = std::function<float()>;

    struct Dims {
        std::int64_t bsz = 0;
        std::int64_t channels = 0;
        std::int64_t length = 0;
        bool operator==(const Dims&) const = default;
    };

    struct NoisyLatent {
        std::vector<float> noisyLatent;  // [item][channel][step]
        std::vector<float> latentMask;   // [item][step]
        Dims dims;
    };

    // Per item, waveform length = duration x sample rate (32-bit product, truncated) and latent
    // length = its steps of baseChunkSize x chunkCompress samples, rounded up; the latent is as
    // long as the longest, with latentDim x chunkCompress channels. Every value is drawn (u1,
    // then u2: cos(6.283185 u2) sqrt(-2 ln max(u1, 0.0001))), item by item, channel by channel,
    // step by step; steps at or past an item's own length are then zero, and its mask 0.
    // The settings must be above zero. Throws Supertonic3Error::inferenceFailed
    // ("duration_predictor") for a duration that is not finite or whose waveform length leaves
    // 64 bits.
    static NoisyLatent sampleNoisyLatent(const std::vector<float>& durations, int sampleRate, int baseChunkSize,
                                         int chunkCompress, int latentDim, const UniformSource& rng);

    // Per length, maxLen floats: 1.0 for the steps below min(length, maxLen), 0.0 after; one
    // flat list, [item][step].
    static std::vector<float> mask(const std::vector<std::int64_t>& lengths, std::int64_t maxLen);

    // A uniform draw of the system generator (getrandom): 24 random bits scaled by 2^-24.
    // Safe on any thread.
    static float systemUniform();

    // The waveform length of one duration: duration x sample rate in 32-bit floating point,
    // truncated toward zero. Throws as sampleNoisyLatent.
    static std::int64_t waveformLength(float duration, int sampleRate);
};

}  // namespace aurivox
