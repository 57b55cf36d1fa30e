#pragma once

#include <optional>
#include <vector>

#include "aurivox/diarizer/nemotron3/Nemotron3Config.h"
#include "aurivox/diarizer/nemotron3/Nemotron3MelChunk.h"

namespace aurivox {

// Walks a complete spectrogram (frame-major, melFeatures values per frame) chunk by chunk:
// each chunk's core of chunkLen encoder frames with the left and right context that exists.
struct Nemotron3FeatureLoader {
    int lcMel = 0;
    int rcMel = 0;
    int coreMel = 0;
    int melFeatures = 0;
    int capacityMel = 0;
    std::vector<float> featSeq;
    int featLength = 0;     // valid mel frames
    int featSeqLength = 0;  // frames in featSeq
    int startFeat = 0;      // the next core start

    Nemotron3FeatureLoader(const Nemotron3Config& config, std::vector<float> featSeq, int featLength, int featSeqLength);

    // The next chunk, or none once every core has been handed out.
    std::optional<Nemotron3MelChunk> next();
};

}  // namespace aurivox
