#pragma once

#include <memory>
#include <span>

#include "aurivox/shared/AudioMelSpectrogram.h"
#include "platform/coreml/MLMultiArray.h"

namespace aurivox {

// The Nemotron recognizers' log-mel front end: one chunk of 16 kHz mono samples to the
// encoder's feature tensor [1, nMels, F], band-major (frame index fastest), with
// F = (N + 112) / 160 + 1 frames for N ≥ 1 samples (one frame of zeros for none).
//
// Every chunk is taken alone: pre-emphasis restarts at its first sample and it is padded with
// 256 zeros on each side, so no audio is shared between neighbouring chunks.
//
// The spectrogram is shared by reference and holds the scratch of one computation: an
// extractor serves one computation at a time, and work that runs concurrently needs an
// extractor of its own.
struct NemotronMelExtractor {
    std::shared_ptr<AudioMelSpectrogram> mel;
    int nMels = 128;
    int hopLength = 160;

    // An extractor with a new spectrogram of the Nemotron settings: 16 kHz, 512-point
    // transform, hop 160, symmetric Hann window of 400, 0 to 8000 Hz, pre-emphasis 0.97,
    // ln(energy + 2^-24), frames not rounded up, `nMels` bands.
    static NemotronMelExtractor standard(int nMels);

    // Throws only when the tensor cannot be made.
    platform::coreml::MLMultiArrayPtr melSpectrogram(std::span<const float> samples) const;
};

}  // namespace aurivox
