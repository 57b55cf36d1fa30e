#pragma once

#include <optional>
#include <string>

#include "platform/coreml/MLComputeUnits.h"

namespace platform::coreml {

// How a model is to be loaded, with the platform's defaults. Both settings are recorded and
// handed back by MLModel::configuration(); execution is on the CPU in full 32-bit precision
// whatever they say.
struct MLModelConfiguration {
    MLComputeUnits computeUnits = MLComputeUnits::all;
    bool allowLowPrecisionAccumulationOnGPU = false;
    // The function of a multifunction bundle to load; none loads its default function.
    std::optional<std::string> functionName = std::nullopt;
};

}  // namespace platform::coreml
