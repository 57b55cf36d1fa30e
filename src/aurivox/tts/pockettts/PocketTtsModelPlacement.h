#pragma once

namespace aurivox {

// Where the streaming flow-LM engine runs its models: the GPU set, the Neural Engine set, or
// the Neural Engine set with the engine's state held in one stateful model.
enum class PocketTtsModelPlacement {
    gpu,
    ane,
    aneState,
};

}  // namespace aurivox
