#pragma once

#include <array>
#include <cstdint>

namespace aurivox {

// The constants of the Canary recognizer's models: window sizes, feature and hidden widths,
// special token ids and the decoder prompt.
struct CanaryConfig {
    CanaryConfig() = delete;

    static constexpr int sampleRate = 16000;
    // One window: 15 s, the preprocessor's input length.
    static constexpr int maxSamples = 240000;
    static constexpr double chunkOverlapSeconds = 3.0;
    // Windows therefore start every maxSamples - chunkOverlapSamples = 192000 samples.
    static constexpr int chunkOverlapSamples = 48000;
    static constexpr int melDim = 128;
    static constexpr int melFrames = 1501;
    // Width of an encoder frame and of the decoder's hidden state.
    static constexpr int encoderHidden = 1024;
    // Encoder frames of one window, and the encoder length when the encoder reports none.
    static constexpr int encoderFrames = 188;
    // The decoder's sequence capacity when its model declares none.
    static constexpr int maxDecoderSteps = 128;
    static constexpr int vocabSize = 16384;
    static constexpr int eosId = 3;
    static constexpr int padId = 2;
    static constexpr int bosId = 4;
    // English transcription with punctuation and capitalisation; fed as it stands.
    static constexpr std::array<std::int32_t, 10> promptEnTranscribePnc{16053, 7, 4, 16, 64, 64, 5, 9, 11, 13};
};

}  // namespace aurivox
