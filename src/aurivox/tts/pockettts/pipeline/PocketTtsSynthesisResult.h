#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace aurivox::PocketTtsSynthesizer {

// One whole utterance.
struct SynthesisResult {
    // A complete WAV file: mono, 16-bit PCM, 24 kHz, peak-normalised.
    std::vector<std::uint8_t> audio;
    // The utterance at 24 kHz after the optional clean-up, not normalised.
    std::vector<float> samples;
    // Frames received from the frame stream.
    int frameCount = 0;
    // The step at which the end of speech was detected; whole-utterance synthesis leaves it absent.
    std::optional<int> eosStep;
};

}  // namespace aurivox::PocketTtsSynthesizer
