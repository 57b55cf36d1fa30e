/*
 * Chooses the Core ML compute units for the unified models, overriding the caller's choice only
 * for an int8 encoder set to all units.
 */
#include "aurivox/asr/parakeet/unified/UnifiedComputeUnits.h"

#include "aurivox/shared/MLModelConfigurationUtils.h"

namespace aurivox {

using platform::coreml::MLComputeUnits;
using platform::coreml::MLModelConfiguration;

MLModelConfiguration UnifiedComputeUnits::decoderConfiguration() {
    MLModelConfiguration configuration;
    configuration.computeUnits = MLComputeUnits::cpuOnly;
    return configuration;
}

MLModelConfiguration UnifiedComputeUnits::encoderConfiguration(UnifiedEncoderPrecision precision,
                                                               const MLModelConfiguration& own) {
    // Other settings in `own` are not carried over in this case, because the result starts from a
    // default configuration. An fp16 encoder set to `all` gets `own` back unchanged.
    if (precision == UnifiedEncoderPrecision::int8 && own.computeUnits == MLComputeUnits::all) {
        MLModelConfiguration configuration;
        configuration.computeUnits = MLComputeUnits::cpuAndNeuralEngine;
        return configuration;
    }
    return own;
}

MLModelConfiguration UnifiedComputeUnits::defaultConfiguration() {
    return MLModelConfigurationUtils::defaultConfiguration(MLComputeUnits::cpuAndNeuralEngine);
}

}  // namespace aurivox
