/*
 * Builds the all-zero recurrent state and context that precede the first chunk.
 */
#include "aurivox/vad/VadState.h"

namespace aurivox {

VadState VadState::initial() {
    return {std::vector<float>(stateLength, 0.0f), std::vector<float>(stateLength, 0.0f),
            std::vector<float>(contextLength, 0.0f)};
}

}  // namespace aurivox
