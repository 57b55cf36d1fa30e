#pragma once

#include <chrono>
#include <memory>

#include "platform/coreml/MLFeatureProvider.h"
#include "platform/coreml/MLModel.h"

namespace aurivox::detail {

// Wall seconds since `start` on the steady clock.
inline double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One prediction with default options, its wall time added to `seconds`.
inline std::shared_ptr<platform::coreml::MLFeatureProvider> timedPrediction(
    const platform::coreml::MLModel& model, const platform::coreml::MLFeatureProvider& input, double& seconds) {
    const auto start = std::chrono::steady_clock::now();
    auto output = model.prediction(input);
    seconds += secondsSince(start);
    return output;
}

}  // namespace aurivox::detail
