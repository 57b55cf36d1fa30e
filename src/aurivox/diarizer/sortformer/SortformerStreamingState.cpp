/*
 * Gives a stream's queues their starting storage and empties them at its end, with the lengths and
 * the silence count zeroed together with the vectors they describe.
 */
#include "aurivox/diarizer/sortformer/SortformerStreamingState.h"

#include <cstddef>

namespace aurivox {

SortformerStreamingState::SortformerStreamingState(const SortformerConfig& config)
    : meanSilenceEmbedding(static_cast<std::size_t>(config.preEncoderDims.get()), 0.0f) {
    spkcache.reserve(static_cast<std::size_t>((config.spkcacheLen + config.spkcacheUpdatePeriod) * config.preEncoderDims));
    fifo.reserve(static_cast<std::size_t>((config.fifoLen + config.chunkLen) * config.preEncoderDims));
}

void SortformerStreamingState::cleanup() {
    spkcache.clear();
    fifo.clear();
    // Leaves no elements at all, where the constructor makes preEncoderDims zeros.
    meanSilenceEmbedding.clear();
    spkcachePreds.reset();
    fifoPreds.reset();
    spkcacheLength = 0;
    fifoLength = 0;
    silenceFrameCount = 0;
}

}  // namespace aurivox
