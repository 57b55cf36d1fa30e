#pragma once

#include <array>

#include "aurivox/tts/plivet/PlivetVariant.h"

namespace aurivox {

// Fixed figures of the Plivet engine. 240 phoneme characters give at most 481 ids once blanks
// are interleaved, under the encoder's 512; 2048 frames of 256 samples are 21.8 s per chunk.
class PlivetConstants {
public:
    // Output samples per second.
    static constexpr int sampleRate = 24000;
    // Output samples per latent frame.
    static constexpr int hopLength = 256;
    // The encoder's fixed input length: the most ids one chunk may have.
    static constexpr int encoderTokens = 512;
    // The most latent frames one chunk may have (the largest bucket).
    static constexpr int maxFrames = 2048;
    // The frame counts the engine has a synthesizer model for, smallest first.
    static constexpr std::array<int, 8> frameBuckets{256, 384, 512, 640, 768, 896, 1024, 2048};
    // The longest phoneme chunk, in characters, that the manager hands to the synthesizer.
    static constexpr int maxPhonemeChunkChars = 240;
    static constexpr float defaultNoiseScale = 0.667f;
    // Durations are divided by the speed.
    static constexpr float defaultSpeed = 1.0f;
    // The linear fade at both edges of each chunk's audio (120 samples at 24 kHz).
    static constexpr double edgeFadeMs = 5.0;

    // Latent channels of the variant's models.
    static constexpr int interChannels(PlivetVariant variant) { return variant == PlivetVariant::micro ? 192 : 128; }
};

}  // namespace aurivox
