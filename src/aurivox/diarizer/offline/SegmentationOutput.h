#pragma once

#include <cstdint>
#include <vector>

namespace aurivox {

// The segmentation of a whole recording: per window, per frame, the model's class
// log-probabilities and each local speaker's activity weight.
struct SegmentationOutput {
    std::vector<std::vector<std::vector<float>>> logProbs;
    std::vector<std::vector<std::vector<float>>> speakerWeights;
    std::int64_t numChunks = 0;
    std::int64_t numFrames = 0;    // frames per window
    std::int64_t numSpeakers = 0;  // local speakers per window
    std::vector<double> chunkOffsets;  // window starts, seconds from the start of the recording
    double frameDuration = 0;          // seconds
};

}  // namespace aurivox
