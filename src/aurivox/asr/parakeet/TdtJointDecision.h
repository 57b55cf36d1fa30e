#pragma once

#include <optional>
#include <vector>

namespace aurivox {

// What one joint call decided.
struct TdtJointDecision {
    int token = 0;
    float probability = 0;
    int durationBin = 0;
    std::optional<std::vector<int>> topKIds;       // only when asked for and produced
    std::optional<std::vector<float>> topKLogits;  // present exactly when topKIds is
};

}  // namespace aurivox
