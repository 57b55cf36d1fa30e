#pragma once

#include <span>
#include <utility>
#include <vector>

#include "aurivox/diarizer/nemotron3/Nemotron3ChunkResult.h"
#include "aurivox/diarizer/nemotron3/Nemotron3Config.h"
#include "aurivox/diarizer/nemotron3/Nemotron3StreamingState.h"

namespace aurivox {

// Turns one chunk's model output into the chunk's 10 ms probabilities and the next streaming
// state: the chunk's core frames join the FIFO; an overflowing FIFO pops its oldest frames
// (at least spkcacheUpdatePeriod) into the speaker cache; an overflowing cache is compressed
// back to spkcacheLen rows by keeping, per speaker, the frames that characterise it best
// (log-odds scores, top-k boosts) plus spkcacheSilFramesPerSpk silence slots per speaker,
// filled with the learned silence embedding. Host arithmetic only; nothing throws.
class Nemotron3StateUpdater {
public:
    Nemotron3StateUpdater(Nemotron3Config config, std::vector<float> silenceEmbedding);

    // `predictions` and `highResPredictions` are the model's packed outputs (valid cache rows,
    // valid FIFO rows, then the chunk rows from its left context on), `chunkEmbeddings` the
    // chunkEncFrames x preEncoderDims embeddings of the chunk, chunkEncLength its valid encoder
    // frames (left context included), lc and rc the left and right context present in this
    // chunk in encoder frames. The outputs must hold the rows the slices need (the caller
    // checks them).
    Nemotron3ChunkResult update(Nemotron3StreamingState& state, std::span<const float> chunkEmbeddings,
                                int chunkEncLength, std::span<const float> predictions,
                                std::span<const float> highResPredictions, int lc, int rc) const;

    // The core frames a chunk contributes: chunkEncLength - lc, within 0 ... chunkEncFrames - lc - rc.
    int coreFrames(int chunkEncLength, int lc, int rc) const;

    const Nemotron3Config& config() const { return config_; }

private:
    std::pair<std::vector<float>, std::vector<float>> compressSpkcache(const std::vector<float>& embs,
                                                                       const std::vector<float>& preds,
                                                                       int frameCount) const;
    std::vector<float> logPredScores(const std::vector<float>& preds, int frameCount) const;
    void disableLowScores(const std::vector<float>& preds, std::vector<float>& scores, int frameCount,
                          int minPosScores) const;
    void boostTopKScores(std::vector<float>& scores, int frameCount, int k, float scaleFactor) const;
    std::pair<std::vector<int>, std::vector<bool>> topKIndices(const std::vector<float>& scores, int frameCount,
                                                               int k) const;

    Nemotron3Config config_;
    std::vector<float> silenceEmbedding_;
};

}  // namespace aurivox
