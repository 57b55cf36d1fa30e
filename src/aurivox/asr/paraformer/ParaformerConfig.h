#pragma once

#include <array>

namespace aurivox {

// Fixed figures of the Chinese Paraformer recognizer and its models. No instances.
struct ParaformerConfig {
    ParaformerConfig() = delete;

    static constexpr float cifThreshold = 1.0f;       // weight at which integrate-and-fire emits a token
    static constexpr float cifTailThreshold = 0.45f;  // weight added after the last frame to flush a token
    static constexpr int encoderDim = 512;            // width of one encoder frame and one CIF embedding
    static constexpr int featureDim = 560;            // width of one acoustic feature frame
    // Frame capacities the encoder input is padded to, ascending.
    static constexpr std::array<int, 5> encoderBuckets{128, 256, 512, 1024, 1800};
    static constexpr int decoderEncFrames = 512;  // encoder frames the decoder takes; the cap per call
    static constexpr int decoderMaxTokens = 128;  // token positions the decoder takes
    static constexpr int blankId = 0;
    static constexpr int sosId = 1;
    static constexpr int eosId = 2;
    static constexpr int sampleRate = 16000;           // Hz
    static constexpr float waveformScale = 32768.0f;  // samples in [-1, 1] are multiplied by this

    // The first bucket that holds `frames`; 1800 when none does.
    static int pickEncoderBucket(int frames);
};

}  // namespace aurivox
