#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "aurivox/diarizer/sortformer/SortformerConfig.h"

namespace aurivox {

// The queues the streaming Sortformer carries from chunk to chunk: the compressed speaker cache
// and the FIFO of recent frames (pre-encoder embeddings, preEncoderDims per frame, with their
// speaker probabilities, numSpeakers per frame), and the running mean of silent frames.
// Between updates spkcacheLength ≤ spkcacheLen and fifoLength ≤ fifoLen of the driving
// configuration.
struct SortformerStreamingState {
    std::vector<float> spkcache;
    std::int64_t spkcacheLength = 0;
    std::optional<std::vector<float>> spkcachePreds;  // absent until the cache first overflows
    std::vector<float> fifo;
    std::int64_t fifoLength = 0;
    std::optional<std::vector<float>> fifoPreds;  // absent until the first update
    std::vector<float> meanSilenceEmbedding;
    std::int64_t silenceFrameCount = 0;

    // Empty queues with room for their peak sizes, a zero silence mean.
    explicit SortformerStreamingState(const SortformerConfig& config);

    // Empties everything, the silence mean included. A cleaned-up state is not updated again.
    void cleanup();
};

}  // namespace aurivox
