/*
 * Reads single slot values out of a chunk's two arrays. Both accessors go through lookUp with
 * their own array and frame count, so finalized and tentative frames follow the same bounds rules,
 * each counted from 0 at the start of its own array.
 */
#include "aurivox/diarizer/timeline/DiarizerChunkResult.h"

#include <utility>

namespace aurivox {

namespace {

float lookUp(const std::vector<float>& values, std::int64_t frameCount, std::int64_t speaker, std::int64_t frame,
             std::int64_t numSpeakers) {
    // The slot test keeps an oversized slot from reading the next frame: with 4 slots, slot 4 of
    // frame 0 would land on index 4, which is slot 0 of frame 1.
    if (frame < 0 || speaker < 0 || frame >= frameCount || speaker >= numSpeakers) return 0;
    const std::int64_t index = frame * numSpeakers + speaker;
    // A chunk whose count claims more frames than its array holds reads 0 there as well.
    if (index >= static_cast<std::int64_t>(values.size())) return 0;
    return values[static_cast<std::size_t>(index)];
}

}  // namespace

// The counts are stored as given, not checked against the array sizes; lookUp copes with a
// mismatch.
DiarizerChunkResult::DiarizerChunkResult(std::int64_t startFrame, std::vector<float> finalizedPredictions,
                                         std::int64_t finalizedFrameCount, std::vector<float> tentativePredictions,
                                         std::int64_t tentativeFrameCount)
    : finalizedPredictions(std::move(finalizedPredictions)),
      finalizedFrameCount(finalizedFrameCount),
      startFrame(startFrame),
      tentativePredictions(std::move(tentativePredictions)),
      tentativeFrameCount(tentativeFrameCount) {}

float DiarizerChunkResult::probability(std::int64_t speaker, std::int64_t frame, std::int64_t numSpeakers) const {
    return lookUp(finalizedPredictions, finalizedFrameCount, speaker, frame, numSpeakers);
}

float DiarizerChunkResult::tentativeProbability(std::int64_t speaker, std::int64_t frame,
                                                std::int64_t numSpeakers) const {
    return lookUp(tentativePredictions, tentativeFrameCount, speaker, frame, numSpeakers);
}

}  // namespace aurivox
