#pragma once

#include <cstdint>
#include <vector>

#include "aurivox/tts/tarntts/TarnTtsConstants.h"

namespace aurivox {

// One TarnTTS synthesis: the speech and the frame counts it was made from.
struct TarnTtsSynthesisResult {
    // Mono, in [-1, 1], at sampleRate.
    std::vector<float> samples;
    std::int64_t sampleRate = TarnTtsConstants::outputSampleRate;
    // P: mel frames of the prompt.
    std::int64_t promptFrames = 0;
    // G: frames generated for the text.
    std::int64_t generatedFrames = 0;
    // F = P + G: frames the decoder ran over.
    std::int64_t featuresLength = 0;
};

}  // namespace aurivox
