#pragma once

#include <vector>

#include "aurivox/diarizer/nemotron3/Nemotron3Config.h"

namespace aurivox {

// What the Nemotron 3 diarizer carries from chunk to chunk: the speaker cache and the FIFO of
// pre-encoder embeddings with their speaker probabilities. The four arrays keep their initial
// sizes for the life of the state; the rows beyond each valid length are zero.
struct Nemotron3StreamingState {
    std::vector<float> spkcache;       // spkcacheLen x preEncoderDims
    int spkcacheLength = 0;            // valid cache rows
    std::vector<float> spkcachePreds;  // spkcacheLen x numSpeakers; meaningful once compressed
    bool spkcacheCompressed = false;
    std::vector<float> fifo;           // fifoLen x preEncoderDims
    int fifoLength = 0;                // valid FIFO rows
    std::vector<float> fifoPreds;      // fifoLen x numSpeakers

    explicit Nemotron3StreamingState(const Nemotron3Config& config);
};

}  // namespace aurivox
