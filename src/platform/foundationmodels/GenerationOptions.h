#pragma once

#include <optional>

namespace platform::foundationmodels {

// How one response is generated; unset members take the model's defaults (default sampling).
struct GenerationOptions {
    std::optional<double> temperature;
    std::optional<int> maximumResponseTokens;
};

}  // namespace platform::foundationmodels
