#pragma once

#include <cstdint>
#include <vector>

namespace aurivox {

// One voice embedding of one local speaker in one window, with the span its mask covers.
struct TimedEmbedding {
    std::int64_t chunkIndex = 0;
    std::int64_t speakerIndex = 0;
    std::int64_t startFrame = 0;  // first frame whose mask is above 0.001
    std::int64_t endFrame = 0;    // last such frame (inclusive)
    std::vector<float> frameWeights;  // the mask, one value per frame of the window
    double startTime = 0;  // seconds: window start + startFrame × frame duration
    double endTime = 0;    // seconds: window start + (endFrame + 1) × frame duration
    std::vector<float> embedding256;
    std::vector<double> rho128;  // the PLDA projection of embedding256
};

}  // namespace aurivox
