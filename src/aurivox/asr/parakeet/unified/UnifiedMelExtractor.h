#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <utility>

#include "aurivox/shared/AudioMelSpectrogram.h"
#include "platform/coreml/MLMultiArray.h"

namespace aurivox {

// The unified encoder's front end: one model window of 16 kHz samples (zero-padded after its
// valid audio) to the encoder's "mel" [1, nMels, totalFrames] and "mel_length" [1] inputs.
// Every mel bin is normalised over the window's valid frames (mean 0, sample deviation + 1e-5)
// and set to 0 after them, so the zero padding never enters the statistics.
//
// The spectrogram is shared by reference and holds the scratch of one computation: an
// extractor serves one window at a time.
struct UnifiedMelExtractor {
    std::shared_ptr<AudioMelSpectrogram> mel;
    std::int64_t nMels;
    std::int64_t hopLength;
    std::int64_t windowSamples;
    std::int64_t totalFrames;  // windowSamples / hopLength + 1

    // An extractor over a new spectrogram of the unified settings: 16 kHz, 512-point
    // transform, hop 160, symmetric Hann window of 400, 0 to 8000 Hz, pre-emphasis 0.97,
    // ln(energy + 2^-24), `nMels` bands.
    static UnifiedMelExtractor make(std::int64_t nMels, std::int64_t windowSamples);

    // `window` holds exactly windowSamples samples, the first `validCount` of them audio.
    // Throws only when an array cannot be made.
    std::pair<platform::coreml::MLMultiArrayPtr, platform::coreml::MLMultiArrayPtr> features(
        std::span<const float> window, std::int64_t validCount) const;
};

}  // namespace aurivox
