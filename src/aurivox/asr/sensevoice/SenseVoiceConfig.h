#pragma once

#include <array>
#include <cstdint>

namespace aurivox {

// Fixed figures of the SenseVoice recognizer and its models. No instances.
struct SenseVoiceConfig {
    SenseVoiceConfig() = delete;

    static constexpr int featureDim = 560;  // width of one feature frame
    // Encoder input lengths in frames, ascending.
    static constexpr std::array<int, 5> buckets{128, 256, 512, 1024, 1800};
    static constexpr int numQueryTokens = 4;  // frames the encoder emits ahead of the audio frames
    static constexpr int blankId = 0;
    static constexpr std::int32_t defaultLanguage = 0;   // "language" query value given by load
    static constexpr std::int32_t defaultTextNorm = 15;  // "textnorm" query value given by load
    static constexpr int sampleRate = 16000;             // Hz
    static constexpr float waveformScale = 32768.0f;     // applied to each sample before the preprocessor
    static constexpr int maxFrames = 1800;               // longest feature sequence the encoder takes

    // The first bucket not smaller than `frames`; 128 for 0 or less, 1800 above 1024.
    static int pickBucket(int frames);
};

}  // namespace aurivox
