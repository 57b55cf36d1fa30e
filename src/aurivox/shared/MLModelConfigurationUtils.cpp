#include "aurivox/shared/MLModelConfigurationUtils.h"

namespace aurivox {

platform::coreml::MLModelConfiguration MLModelConfigurationUtils::defaultConfiguration(
    platform::coreml::MLComputeUnits computeUnits) {
    platform::coreml::MLModelConfiguration configuration;
    configuration.allowLowPrecisionAccumulationOnGPU = true;
    configuration.computeUnits = computeUnits;
    return configuration;
}

}  // namespace aurivox
