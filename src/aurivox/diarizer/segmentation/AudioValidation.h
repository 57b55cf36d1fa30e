#pragma once

#include <span>
#include <vector>

#include "aurivox/diarizer/segmentation/AudioValidationResult.h"

namespace aurivox {

// Plain checks on 16 kHz audio buffers and speaker embeddings.
class AudioValidation {
public:
    // Issues in order: "Audio too short (minimum 1 second)" below 16,000 samples, "No audio
    // data" when empty, "Audio too quiet or silent" for an RMS energy below 0.01.
    static AudioValidationResult validateAudio(std::span<const float> samples);
    // False when empty or holding a non-finite value; else true exactly when the Euclidean
    // norm is above 0.1 (the all-zero "no embedding" fails).
    static bool validateEmbedding(const std::vector<float>& embedding);
    // sqrt(sum of squares / count), summed in 32 bits; 0 for no samples.
    static float calculateRMSEnergy(std::span<const float> samples);
};

}  // namespace aurivox
