/*
 * Filters speech samples in place with a first-order high-pass, a second-order high shelf and a
 * first-order low-pass, which can be run singly or as one chain. Filter memory lives in local
 * variables, so a signal split over several calls starts afresh at each part. Cutoffs are turned
 * into per-sample coefficients from the sample rate, which must therefore be the real rate of the
 * samples and not zero.
 */
#include "aurivox/tts/shared/AudioPostProcessor.h"

#include <cmath>

namespace aurivox::AudioPostProcessor {

namespace {

constexpr float twoPi = 6.283185f;
constexpr float rumbleCutoffHz = 80.0f;
constexpr float smoothingCutoffHz = 10000.0f;
// Dividing by the sample rate gives w0 directly: at 24,000 Hz, 37699.11 / 24,000 ≈ 1.571 radians
// per sample.
constexpr float deEssOmegaNumerator = 37699.11f;  // 2π × 6,000

// The RC time constant of a first-order filter at `cutoffHz` and the sample period.
struct FirstOrderTimes {
    float rc;
    float dt;
};

FirstOrderTimes firstOrderTimes(float sampleRate, float cutoffHz) {
    return {1.0f / (cutoffHz * twoPi), 1.0f / sampleRate};
}

// Transposed direct form II, both states starting at 0.
void filterShelf(std::span<float> samples, float w0, float gainDb) {
    if (samples.size() < 3) return;
    const ShelfCoefficients c = shelfCoefficients(w0, gainDb);
    float s1 = 0.0f;
    float s2 = 0.0f;
    for (float& sample : samples) {
        const float x = sample;
        const float y = c.b0 * x + s1;
        // s1 takes the s2 left by the previous sample, so it must be updated before s2 is
        // overwritten.
        s1 = c.b1 * x - c.a1 * y + s2;
        s2 = c.b2 * x - c.a2 * y;
        sample = y;
    }
}

}  // namespace

ShelfCoefficients shelfCoefficients(float w0, float gainDb) {
    // The square root of the linear gain, since the shelf's gain at high frequencies comes to a²:
    // -6 dB gives a ≈ 0.708 and a² ≈ 0.501.
    const float a = std::pow(10.0f, gainDb / 40.0f);
    const float alpha = std::sin(w0) / 1.414f;
    const float cosW0 = std::cos(w0);
    const float twoSqrtAAlpha = 2.0f * std::sqrt(a) * alpha;
    const float b0 = a * ((a + 1) + (a - 1) * cosW0 + twoSqrtAAlpha);
    const float b1 = -2.0f * a * ((a - 1) + (a + 1) * cosW0);
    const float b2 = a * ((a + 1) + (a - 1) * cosW0 - twoSqrtAAlpha);
    const float a0 = (a + 1) - (a - 1) * cosW0 + twoSqrtAAlpha;
    const float a1 = 2.0f * ((a - 1) - (a + 1) * cosW0);
    const float a2 = (a + 1) - (a - 1) * cosW0 - twoSqrtAAlpha;
    return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

void deEss(std::span<float> samples, float sampleRate, float cutoffHz, float reductionDb) {
    filterShelf(samples, twoPi * cutoffHz / sampleRate, reductionDb);
}

void removeRumble(std::span<float> samples, float sampleRate, float cutoffHz) {
    if (samples.size() < 2) return;
    const auto [rc, dt] = firstOrderTimes(sampleRate, cutoffHz);
    // Close to 1 for a low cutoff: 80 Hz at 24,000 Hz gives about 0.979. A constant input yields 0
    // from the second sample on.
    const float alpha = rc / (rc + dt);
    float previousInput = samples[0];
    float previousOutput = 0.0f;
    for (size_t i = 1; i < samples.size(); ++i) {
        const float input = samples[i];
        const float output = alpha * (previousOutput + input - previousInput);
        samples[i] = output;
        // Keeps the unfiltered value, because the buffer slot already holds the output.
        previousInput = input;
        previousOutput = output;
    }
}

void smoothHighFrequencies(std::span<float> samples, float sampleRate, float cutoffHz) {
    if (samples.size() < 2) return;
    const auto [rc, dt] = firstOrderTimes(sampleRate, cutoffHz);
    // The weight of the new sample: 10,000 Hz at 24,000 Hz gives about 0.724, so about 0.276 of
    // the previous output remains.
    const float alpha = dt / (dt + rc);
    float y = samples[0];
    for (size_t i = 1; i < samples.size(); ++i) {
        y = (1.0f - alpha) * y + alpha * samples[i];
        samples[i] = y;
    }
}

void applyTtsPostProcessing(std::span<float> samples, float sampleRate, float deEssAmount, bool smoothing) {
    removeRumble(samples, sampleRate, rumbleCutoffHz);
    // Zero or a positive amount skips the shelf, so this chain never boosts the highs.
    if (deEssAmount < 0.0f) filterShelf(samples, deEssOmegaNumerator / sampleRate, deEssAmount);
    if (smoothing) smoothHighFrequencies(samples, sampleRate, smoothingCutoffHz);
}

}  // namespace aurivox::AudioPostProcessor
