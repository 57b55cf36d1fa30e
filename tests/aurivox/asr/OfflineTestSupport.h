#pragma once

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "support/AudioTools.h"

namespace aurivox::testing {

// The generated offline bundles (make_offline_models.py): "paraformer-large-zh",
// "sensevoice-small", "selvix-s1-forms" and their variants.
inline std::filesystem::path offlineModels(const std::string& name) {
    return std::filesystem::path(AURIVOX_OFFLINE_TEST_MODELS) / name;
}

// Their front ends cut audio into frames of 960 samples (60 ms) and code tokens by loudness.
inline constexpr int frameSamples = 960;

// One frame of a 500 Hz sine per amplitude (0 gives silence): whole periods, so each frame's
// mean square is amplitude² / 2.
inline std::vector<float> loudnessFrames(const std::vector<double>& amplitudes) {
    std::vector<float> samples;
    samples.reserve(amplitudes.size() * frameSamples);
    for (const double amplitude : amplitudes) {
        for (int n = 0; n < frameSamples; ++n)
            samples.push_back(static_cast<float>(amplitude * std::sin(M_PI * n / 16.0)));
    }
    return samples;
}

// `count` copies of `amplitude`.
inline std::vector<double> repeated(double amplitude, int count) { return std::vector<double>(count, amplitude); }

// A 16 kHz, 16-bit WAV made by sox (without dither): one "synth" chain per (seconds,
// amplitude) pair of a 500 Hz sine, amplitude 0 for silence.
inline void writeBursts(const std::filesystem::path& path, const std::vector<std::pair<double, double>>& pieces) {
    std::string command = "sox -n -r 16000 -c 1 -b 16 -D " + mirelo::testing::AudioTools::quoted(path);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        command += (i == 0 ? " synth " : " : synth ") + std::to_string(pieces[i].first) + " sine 500 vol " +
                   std::to_string(pieces[i].second);
    }
    mirelo::testing::AudioTools::run(command);
}

}  // namespace aurivox::testing
