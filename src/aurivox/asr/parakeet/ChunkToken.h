#pragma once

namespace aurivox {

// One decoded token of a long recording while chunks are merged: its id, the encoder frame
// it was emitted at (counted from the start of the whole recording), its confidence and the
// frames it advanced (0 when the decoder gave none).
struct ChunkToken {
    int token = 0;
    int timestamp = 0;
    float confidence = 0;
    int duration = 0;

    bool operator==(const ChunkToken&) const = default;
};

}  // namespace aurivox
