/*
 * Builds the starting point of a stream, outside speech at sample 0.
 */
#include "aurivox/vad/VadStreamState.h"

namespace aurivox {

VadStreamState VadStreamState::initial() { return {VadState::initial(), false, std::nullopt, 0}; }

}  // namespace aurivox
