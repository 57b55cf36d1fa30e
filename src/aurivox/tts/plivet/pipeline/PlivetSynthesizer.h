#pragma once

#include <cstdint>
#include <memory>
#include <stop_token>
#include <vector>

#include "aurivox/tts/plivet/PlivetVariant.h"
#include "aurivox/tts/plivet/pipeline/PlivetModelStore.h"

namespace aurivox {

// One chunk of Plivet symbol ids (1 to 512) to mono samples at 24 kHz: the encoder predicts per
// symbol a prior mean and log deviation per latent channel and a log duration; the priors are
// spread over the frames, sampled with seeded Gaussian noise times the noise scale, padded to
// the smallest frame bucket and turned into 256 samples a frame by that bucket's model. The
// audio is cut to the real frames, faded in and out over 5 ms and clamped to [-1, 1].
//
// A value holding no mutable state: calls from several threads may run at once on the shared
// models; each keeps its generator to itself.
class PlivetSynthesizer {
public:
    PlivetSynthesizer(std::shared_ptr<PlivetModelStore> store, PlivetVariant variant);

    // Durations are ceil(exp(logw) / speed) frames (negative ones 0). Equal ids, noise scale,
    // speed, seed and variant give the same latent frames; seed 0 equals 0x9E3779B97F4A7C15.
    // Errors are PlivetError: inputProcessingFailed for 0 or more than 512 ids, a non-finite
    // duration and a total of 0 frames; durationOverflow above 2048 frames; predictionFailed for
    // a failed prediction, a missing output, one of an element type that is no float and one
    // smaller than the layout read; notInitialized and the store's model errors. `stop` is
    // checked before each model runs (platform::foundation::CancellationError).
    std::vector<float> synthesize(const std::vector<std::int32_t>& tokens, float noiseScale, float speed,
                                  std::uint64_t noiseSeed, std::stop_token stop = {}) const;

    // Linear fade over min(120, N / 2) samples at each end: sample i and N − 1 − i times i / L.
    static void edgeFade(std::vector<float>& samples);

    // Each symbol's frame count, and their total; see synthesize() for the errors.
    static std::vector<std::int64_t> durations(const std::vector<float>& logw, std::size_t count, float speed);

    const std::shared_ptr<PlivetModelStore>& store() const { return store_; }
    PlivetVariant variant() const { return variant_; }

private:
    std::shared_ptr<PlivetModelStore> store_;
    PlivetVariant variant_;
};

}  // namespace aurivox
