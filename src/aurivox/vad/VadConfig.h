#pragma once

#include "platform/coreml/MLComputeUnits.h"

namespace aurivox {

// The Silero detector's settings, fixed when the detector is made.
struct VadConfig {
    // A chunk is voice-active when its speech probability is at least this (0 ... 1).
    float defaultThreshold = 0.85f;
    // Kept for callers; nothing of the detector reads it.
    bool debugMode = false;
    platform::coreml::MLComputeUnits computeUnits = platform::coreml::MLComputeUnits::cpuAndNeuralEngine;

    // Threshold 0.85, no debug mode, CPU and Neural Engine.
    static VadConfig defaultConfig() { return {}; }

    bool operator==(const VadConfig&) const = default;
};

}  // namespace aurivox
