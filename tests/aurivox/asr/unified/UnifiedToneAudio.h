#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

// Tone-coded audio for the generated Parakeet Unified bundles (make_unified_models.py), shared by
// the tests and the benchmark.
namespace aurivox::testing {

// A sine of 10·token Hz for `seconds`; token 0 is silence.
struct UnifiedTone {
    int token = 0;
    double seconds = 0;
};

// 16 kHz samples of the pieces one after another (token 0 is silence): each tone a sine of
// 10·token Hz at amplitude 0.5 with 10 ms raised-cosine edges, all over a steady mask of
// harmonics of 100 Hz (the same in every 10 ms frame, so a mel bin stays flat unless a tone
// plays in it), the whole faded out over its last 20 ms so the end leaves no click. Pieces of
// whole frames (multiples of 0.08 s) keep every tone on frame boundaries.
inline std::vector<float> unifiedToneAudio(const std::vector<UnifiedTone>& pieces) {
    constexpr double rate = 16000;
    std::vector<double> period(160, 0.0);
    for (std::size_t k = 0; k < period.size(); ++k)
        for (int h = 1; h < 80; ++h)
            period[k] += std::cos(2 * std::numbers::pi * 100 * h * static_cast<double>(k) / rate +
                                  std::numbers::pi * h * h / 79);
    std::vector<float> samples;
    for (const auto& piece : pieces) {
        const auto n = static_cast<std::size_t>(std::lround(piece.seconds * rate));
        const std::size_t ramp = std::min<std::size_t>(160, n / 2);
        for (std::size_t k = 0; k < n; ++k) {
            double value = 0;
            if (piece.token != 0) {
                double edge = 1;
                if (k < ramp) edge = 0.5 * (1 - std::cos(std::numbers::pi * static_cast<double>(k) / ramp));
                if (n - 1 - k < ramp) edge = 0.5 * (1 - std::cos(std::numbers::pi * static_cast<double>(n - 1 - k) / ramp));
                value = 0.5 * edge * std::sin(2 * std::numbers::pi * 10 * piece.token * static_cast<double>(k) / rate);
            }
            samples.push_back(static_cast<float>(value + 0.01 * period[samples.size() % period.size()]));
        }
    }
    const std::size_t fade = std::min<std::size_t>(320, samples.size());
    for (std::size_t k = 0; k < fade; ++k)
        samples[samples.size() - 1 - k] *= static_cast<float>(static_cast<double>(k) / static_cast<double>(fade));
    return samples;
}

}  // namespace aurivox::testing
