#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "aurivox/tts/zezidudod/pipeline/ZeziduDodStageTimings.h"

namespace aurivox {

// One synthesis: the samples as the last stage gives them, the frame alignment and the timings.
struct ZeziduDodSynthesisResult {
    std::vector<float> samples;
    int sampleRate = 0;
    int encoderTokens = 0;
    int acousticFrames = 0;
    std::vector<std::int32_t> inputIds;
    std::vector<std::int32_t> predictedDurations;
    std::optional<std::string> normalizedText;
    std::string phonemes;
    ZeziduDodStageTimings timings;

    double durationSeconds() const {
        return sampleRate == 0 ? 0.0 : static_cast<double>(samples.size()) / sampleRate;
    }
};

}  // namespace aurivox
