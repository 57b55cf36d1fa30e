#pragma once

#include <span>

namespace aurivox::AudioPostProcessor {

// Simple clean-up filters for synthesized speech. Each works in place in one pass and keeps no
// state between calls; any thread.

// Coefficients of the de-essing high shelf (unit slope), normalised by a0.
struct ShelfCoefficients {
    float b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
};

// A first-order high-pass at 80 Hz against rumble; then, when `deEssAmount` (dB) is below 0, the
// high shelf at 6 kHz with that gain; then, with `smoothing` on, a first-order low-pass at
// 10 kHz.
void applyTtsPostProcessing(std::span<float> samples, float sampleRate, float deEssAmount, bool smoothing);

// The high shelf at `cutoffHz` with `reductionDb` gain, for three or more samples.
void deEss(std::span<float> samples, float sampleRate, float cutoffHz, float reductionDb);
// First-order high-pass, for two or more samples; the first sample stays.
void removeRumble(std::span<float> samples, float sampleRate, float cutoffHz);
// First-order low-pass, for two or more samples; the first sample stays.
void smoothHighFrequencies(std::span<float> samples, float sampleRate, float cutoffHz);

// The shelf for w0 = 2π·f/sampleRate (radians per sample) and a gain in dB.
ShelfCoefficients shelfCoefficients(float w0, float gainDb);

}  // namespace aurivox::AudioPostProcessor
