#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "aurivox/diarizer/sortformer/SortformerConfig.h"
#include "aurivox/diarizer/sortformer/SortformerStreamingState.h"
#include "aurivox/diarizer/sortformer/StreamingUpdateResult.h"
#include "aurivox/shared/AppLogger.h"

namespace aurivox {

// Decides what the next streaming Sortformer call sees as memory. After each model call it
// appends the chunk's core frames to the FIFO, moves the oldest FIFO frames into the speaker
// cache when the FIFO overflows (averaging the silent ones into the silence mean), and
// compresses an overflowing cache back to spkcacheLen frames: per speaker the best-scoring
// frames plus spkcacheSilFramesPerSpk silence slots, speaker-major. Keeps no state of its own.
//
// The prediction list of one call holds the S cache frames, the F FIFO frames and the chunk's
// frames (left context, core, right context), numSpeakers values each; embeddings hold
// preEncoderDims values per frame.
class SortformerStateUpdater {
public:
    explicit SortformerStateUpdater(SortformerConfig config);

    const SortformerConfig& config() const { return config_; }

    // One chunk. Throws SortformerError (insufficientPredsLength, insufficientChunkLength)
    // when a list is too short; the FIFO's probabilities may then already be refreshed, but
    // nothing else changes. A predScoreThreshold above 1 is refused first, before anything
    // changes, as SortformerError(configurationError).
    StreamingUpdateResult streamingUpdate(SortformerStreamingState& state, std::span<const float> chunk,
                                          std::span<const float> preds, std::int64_t leftContext,
                                          std::int64_t rightContext) const;

    // The logistic function of every element.
    static std::vector<float> applySigmoid(std::span<const float> values);

    // The steps of a cache compression, open for their own tests.
    void updateSilenceProfile(SortformerStreamingState& state, std::span<const float> embs,
                              std::span<const float> preds, std::int64_t frameCount) const;
    void compressSpkcache(SortformerStreamingState& state) const;
    std::vector<float> getLogPredScores(std::span<const float> preds, std::int64_t frameCount) const;
    void disableLowScores(std::span<const float> preds, std::vector<float>& scores, std::int64_t frameCount,
                          std::int64_t minPosScores) const;
    // Flat speaker-major indices turned into frame indices, sorted; disabled entries are 0.
    std::pair<std::vector<std::int64_t>, std::vector<bool>> getTopKIndices(std::span<const float> scores,
                                                                           std::int64_t frameCount,
                                                                           std::int64_t k) const;
    void boostTopKScores(std::vector<float>& scores, std::int64_t frameCount, std::int64_t k,
                         float scaleFactor) const;

private:
    void checkThreshold() const;

    AppLogger logger_;
    SortformerConfig config_;
};

}  // namespace aurivox
