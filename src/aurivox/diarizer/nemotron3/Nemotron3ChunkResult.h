#pragma once

#include <vector>

namespace aurivox {

// One chunk's speaker probabilities: frameCount rows of numSpeakers values, one row per 10 ms
// output frame, frame-major.
struct Nemotron3ChunkResult {
    std::vector<float> probabilities;
    int frameCount = 0;
    int numSpeakers = 0;
};

}  // namespace aurivox
