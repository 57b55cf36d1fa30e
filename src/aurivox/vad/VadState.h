#pragma once

#include <cstddef>
#include <vector>

namespace aurivox {

// What the Silero model carries from one chunk to the next: its recurrent hidden and cell
// state and the last samples of the previous chunk, fed in front of the next one. The caller
// owns it and hands it back with the next chunk; the detector keeps none.
struct VadState {
    static constexpr std::size_t stateLength = 128;
    static constexpr std::size_t contextLength = 64;

    std::vector<float> hiddenState;  // 128 values
    std::vector<float> cellState;    // 128 values
    std::vector<float> context;      // 64 values

    // 128, 128 and 64 zeros.
    static VadState initial();

    bool operator==(const VadState&) const = default;
};

}  // namespace aurivox
