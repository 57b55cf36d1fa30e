#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "aurivox/diarizer/sortformer/SortformerConfig.h"

namespace aurivox {

// Walks the log-mel features of a whole recording chunk by chunk for the streaming Sortformer.
// All counts are mel frames. A chunk is only formed when its whole right context exists, so
// the frames after the last full chunk are never returned.
struct SortformerFeatureLoader {
    struct Chunk {
        std::vector<float> chunkFeatures;  // frame-major, melFeatures per frame
        std::int64_t chunkLength = 0;
        std::int64_t leftOffset = 0;
        std::int64_t rightOffset = 0;
    };

    std::int64_t numChunks = 0;
    std::int64_t lc = 0;
    std::int64_t rc = 0;
    std::int64_t chunkLen = 0;
    std::int64_t melFeatures = 0;
    std::vector<float> featSeq;
    std::int64_t featLength = 0;
    std::int64_t featSeqLength = 0;
    std::int64_t startFeat = 0;
    std::int64_t endFeat = 0;

    // The features of the whole recording (samples at config.sampleRate), from a fresh default
    // log-mel front end with centred padding.
    SortformerFeatureLoader(const SortformerConfig& config, std::span<const float> audio);

    // The next chunk with its left context and its full right context; none when no further
    // chunk can be formed.
    std::optional<Chunk> next();
};

}  // namespace aurivox
