/*
 * Turns predicted durations into a noise latent and its mask. Each duration becomes a sample
 * count, then a number of latent steps, and the longest one sets the length shared by the batch.
 * Noise is drawn for the whole block first, and the steps past each item's own length are cleared
 * afterwards.
 */
#include "aurivox/tts/supertonic3/pipeline/synthesize/Supertonic3LatentSampler.h"


#include <algorithm>
#include <array>
#include <cmath>

#include "aurivox/tts/supertonic3/Supertonic3Error.h"
#include "platform/foundation/DecimalText.h"
#include "platform/foundation/SystemRandom.h"

namespace aurivox {

namespace {

// The single-precision literal, not the float nearest to 2 pi.
constexpr float twoPi = 6.283185F;
// A uniform draw may be 0, whose logarithm is minus infinity. This floor keeps values finite, at
// most about 4.29 in size.
constexpr float smallestU1 = 0.0001F;

// Rounds up, so a partly filled step counts: 1000 samples in chunks of 512 give (1000 + 511) / 512
// = 2. The chunk size must be above zero.
std::int64_t stepsOf(std::int64_t waveform, std::int64_t chunkSize) {
    return waveform <= 0 ? 0 : (waveform + chunkSize - 1) / chunkSize;
}

}  // namespace

std::int64_t Supertonic3LatentSampler::waveformLength(float duration, int sampleRate) {
    const float samples = duration * static_cast<float>(sampleRate);
    // 2^63 is exact in a float; anything at or beyond it (or not a number) has no length.
    if (!std::isfinite(samples) || std::fabs(samples) >= 9.2233720368547758e18F) {
        throw Supertonic3Error::inferenceFailed("duration_predictor",
                                                "predicted duration " + platform::foundation::decimalText(duration) +
                                                    " s has no waveform length");
    }
    // The range check above has to come first, since casting a float outside the 64-bit range is
    // undefined. Negative durations pass, and stepsOf() turns them into 0 steps.
    return static_cast<std::int64_t>(samples);
}

Supertonic3LatentSampler::NoisyLatent Supertonic3LatentSampler::sampleNoisyLatent(
    const std::vector<float>& durations, int sampleRate, int baseChunkSize, int chunkCompress, int latentDim,
    const UniformSource& rng) {
    // Widened before multiplying, so the product is computed in 64 bits.
    const std::int64_t chunkSize = static_cast<std::int64_t>(baseChunkSize) * chunkCompress;
    std::vector<std::int64_t> lengths;
    lengths.reserve(durations.size());
    float longest = 0;
    for (const float duration : durations) {
        // waveformLength() throws on a NaN before std::max sees it, so `longest` is always a
        // comparable number. It starts at 0, so an empty list gives a latent of length 0.
        lengths.push_back(stepsOf(waveformLength(duration, sampleRate), chunkSize));
        longest = std::max(longest, duration);
    }

    NoisyLatent latent;
    latent.dims.bsz = static_cast<std::int64_t>(durations.size());
    latent.dims.channels = static_cast<std::int64_t>(latentDim) * chunkCompress;
    latent.dims.length = stepsOf(waveformLength(longest, sampleRate), chunkSize);
    const std::int64_t length = latent.dims.length;
    const std::int64_t perItem = latent.dims.channels * length;

    latent.noisyLatent.resize(static_cast<std::size_t>(latent.dims.bsz * perItem));
    for (float& value : latent.noisyLatent) {
        // Two statements fix the order of the draws, which a single expression would leave open.
        // Steps that are cleared later use up draws too, so the count is always two per value.
        const float u1 = rng();
        const float u2 = rng();
        value = std::cos(twoPi * u2) * std::sqrt(-2.0F * std::log(std::max(u1, smallestU1)));
    }
    latent.latentMask = mask(lengths, length);
    for (std::int64_t item = 0; item < latent.dims.bsz; ++item) {
        const std::int64_t valid = std::min(lengths[static_cast<std::size_t>(item)], length);
        float* const rows = latent.noisyLatent.data() + item * perItem;
        for (std::int64_t channel = 0; channel < latent.dims.channels; ++channel) {
            // With length 5 and valid 3, channel 1 clears indexes 8 and 9.
            std::fill(rows + channel * length + valid, rows + (channel + 1) * length, 0.0F);
        }
    }
    return latent;
}

std::vector<float> Supertonic3LatentSampler::mask(const std::vector<std::int64_t>& lengths, std::int64_t maxLen) {
    const std::int64_t width = std::max<std::int64_t>(maxLen, 0);
    std::vector<float> masks(lengths.size() * static_cast<std::size_t>(width), 0.0F);
    for (std::size_t item = 0; item < lengths.size(); ++item) {
        const std::int64_t ones = std::clamp<std::int64_t>(lengths[item], 0, width);
        std::fill_n(masks.begin() + static_cast<std::ptrdiff_t>(item * static_cast<std::size_t>(width)), ones, 1.0F);
    }
    return masks;
}

float Supertonic3LatentSampler::systemUniform() {
    // Random words fetched a block at a time: one system call serves a thousand draws.
    thread_local std::array<std::uint32_t, 1024> block;
    // Starting at the end makes a thread's first call fill its block. Both variables belong to the
    // thread, so no lock is needed.
    thread_local std::size_t next = block.size();
    if (next == block.size()) {
        platform::foundation::SystemRandom::fill(block.data(), sizeof block);
        next = 0;
    }
    // The shift leaves 24 bits, which a float holds exactly, so the largest result is 1 - 2^-24
    // and never rounds up to 1.
    return static_cast<float>(block[next++] >> 8) * 0x1p-24F;
}

}  // namespace aurivox
