#pragma once

#include <array>

namespace aurivox {

// Fixed figures of the Plivet engine.
class PlivetConstants {
public:
    // The frame counts the engine has a synthesizer model for, smallest first.
    static constexpr std::array<int, 8> frameBuckets{256, 384, 512, 640, 768, 896, 1024, 2048};
};

}  // namespace aurivox
