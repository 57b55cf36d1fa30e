#pragma once

#include <optional>

namespace platform::mlx {

// How the runtime samples one reply.
struct GenerateParameters {
    std::optional<int> maxTokens;           // none: no limit
    float temperature = 0.6f;
    float topP = 1.0f;
    std::optional<float> repetitionPenalty;  // none: no penalty
    int repetitionContextSize = 20;          // tokens the penalty looks back over
    std::optional<int> maxKVSize;            // none: the key-value cache is not bounded
    std::optional<int> kvBits;               // none: the key-value cache is not quantised
};

}  // namespace platform::mlx
