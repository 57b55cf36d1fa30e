#pragma once

#include <cstdint>
#include <vector>

namespace aurivox {

// What a diarizer produced for one chunk of audio: finalized frames, never revised, and a
// provisional tail of tentative frames that the next chunk replaces. Both arrays are
// frame-major (slot s of frame f at f × numSpeakers + s).
struct DiarizerChunkResult {
    std::vector<float> finalizedPredictions;
    std::int64_t finalizedFrameCount = 0;
    std::int64_t startFrame = 0;  // absolute index of the first finalized frame
    std::vector<float> tentativePredictions;
    std::int64_t tentativeFrameCount = 0;

    DiarizerChunkResult() = default;
    DiarizerChunkResult(std::int64_t startFrame, std::vector<float> finalizedPredictions,
                        std::int64_t finalizedFrameCount, std::vector<float> tentativePredictions,
                        std::int64_t tentativeFrameCount);

    std::int64_t tentativeStartFrame() const { return startFrame + finalizedFrameCount; }

    // The value of a slot in a chunk-local finalized (tentative) frame; 0 for a frame or slot
    // outside the chunk, and for any position the array does not hold.
    float probability(std::int64_t speaker, std::int64_t frame, std::int64_t numSpeakers) const;
    float tentativeProbability(std::int64_t speaker, std::int64_t frame, std::int64_t numSpeakers) const;

    bool operator==(const DiarizerChunkResult&) const = default;
};

}  // namespace aurivox
