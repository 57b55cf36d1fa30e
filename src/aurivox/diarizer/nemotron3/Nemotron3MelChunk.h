#pragma once

#include <vector>

namespace aurivox {

// One chunk cut from a log-mel spectrogram: chunkMelFrames frames (zero-padded past the
// valid ones), its valid mel frames and the left and right context it holds, in mel frames.
struct Nemotron3MelChunk {
    std::vector<float> chunk;
    int chunkMelLength = 0;
    int leftOffsetMel = 0;
    int rightOffsetMel = 0;
};

}  // namespace aurivox
