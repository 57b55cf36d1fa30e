#pragma once

#include <cstdint>
#include <vector>

namespace aurivox {

// One window of the segmentation, handed on as soon as it exists.
struct SegmentationChunk {
    std::int64_t chunkIndex = 0;
    double chunkOffsetSeconds = 0;
    double frameDuration = 0;  // seconds per frame
    std::vector<std::vector<float>> logProbs;        // per frame, the class log-probabilities
    std::vector<std::vector<float>> speakerWeights;  // per frame, each local speaker's weight
};

}  // namespace aurivox
