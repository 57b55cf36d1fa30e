/*
 * Allocates the zero-filled cache and FIFO arrays at their full configured sizes, while both valid
 * lengths start at 0.
 */
#include "aurivox/diarizer/nemotron3/Nemotron3StreamingState.h"

#include <algorithm>
#include <cstddef>

namespace aurivox {
namespace {

// A negative row count is clamped to 0 and gives an empty vector; casting before multiplying keeps
// the product out of int.
std::vector<float> zeros(int rows, int width) {
    return std::vector<float>(static_cast<std::size_t>(std::max(rows, 0)) * static_cast<std::size_t>(width), 0.0f);
}

}  // namespace

Nemotron3StreamingState::Nemotron3StreamingState(const Nemotron3Config& config)
    : spkcache(zeros(config.spkcacheLen, config.preEncoderDims)),
      spkcachePreds(zeros(config.spkcacheLen, config.numSpeakers)),
      fifo(zeros(config.fifoLen, config.preEncoderDims)),
      fifoPreds(zeros(config.fifoLen, config.numSpeakers)) {}

}  // namespace aurivox
