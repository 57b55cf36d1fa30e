#pragma once

namespace aurivox {

// Weight precision of the streaming flow-LM engine's models; chooses the flow-LM step bundle.
enum class PocketTtsPrecision {
    fp16,
    int8,
};

}  // namespace aurivox
