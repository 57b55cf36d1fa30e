#pragma once

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace aurivox::testing {

// The generated Canary set "canary-1b-v2" (tone-coded: a sine of 250·k Hz names token 25·k in
// frames of 1280 samples; the decoder row at the last filled position names the tone of that
// frame, a silent frame the end token), its variants under "canary/", the Cohere bundles under
// "cohere/" and the front end's references under "speech/" (make_offline_asr_models.py).
inline std::filesystem::path offlineAsrData() {
    return std::filesystem::path(AURIVOX_OFFLINE_ASR_TEST_MODELS);
}
inline std::filesystem::path canarySet() { return offlineAsrData() / "canary-1b-v2"; }
inline std::filesystem::path canaryVariant(const std::string& name) {
    return offlineAsrData() / "canary" / (name + ".mlmodelc");
}
inline std::filesystem::path cohereData() { return offlineAsrData() / "cohere"; }

inline constexpr int toneFrame = 1280;

// Samples of whole tone frames: each piece is a token (25·k, or 0 for silence) held for a
// number of frames, one after another, at amplitude 0.5; the buffer is cut or padded with
// silence to `total` samples when given.
inline std::vector<float> toneFrames(const std::vector<std::pair<int, int>>& pieces, long total = -1) {
    std::vector<float> samples;
    for (const auto& [token, frames] : pieces) {
        for (int i = 0; i < frames * toneFrame; ++i) {
            const double n = static_cast<double>(samples.size());
            samples.push_back(token == 0 ? 0.0f
                                         : static_cast<float>(0.5 * std::sin(2 * M_PI * token * 10.0 * n / 16000.0)));
        }
    }
    if (total >= 0) samples.resize(static_cast<std::size_t>(total), 0.0f);
    return samples;
}

// `samples` with the tones of `pieces` written from sample `at` on (which must be a multiple
// of 1280 so that every tone starts on a frame of the window beginning there).
inline void placeTones(std::vector<float>& samples, std::size_t at, const std::vector<std::pair<int, int>>& pieces) {
    const std::vector<float> tones = toneFrames(pieces);
    for (std::size_t i = 0; i < tones.size() && at + i < samples.size(); ++i) samples[at + i] = tones[i];
}

}  // namespace aurivox::testing
