#pragma once

#include "platform/coreml/MLComputeUnits.h"
#include "platform/coreml/MLModelConfiguration.h"

namespace aurivox {

// The model configuration every model loader of the speech package starts from.
class MLModelConfigurationUtils {
public:
    MLModelConfigurationUtils() = delete;

    // A fresh configuration with low-precision accumulation on the graphics processor allowed
    // and the given compute units; everything else as the platform's defaults.
    static platform::coreml::MLModelConfiguration defaultConfiguration(platform::coreml::MLComputeUnits computeUnits);
};

}  // namespace aurivox
