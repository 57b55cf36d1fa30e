#pragma once

#include "aurivox/vad/VadState.h"

namespace aurivox {

// The Silero detector's answer for one chunk of 4,096 samples.
struct VadResult {
    float probability = 0;       // the model's speech probability
    bool isVoiceActive = false;  // probability >= the detector's threshold (never for NaN)
    double processingTime = 0;   // wall-clock seconds spent on the chunk
    VadState outputState;        // to pass with the next chunk
};

}  // namespace aurivox
