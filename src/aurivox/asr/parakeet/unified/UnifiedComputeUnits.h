#pragma once

#include "aurivox/asr/parakeet/unified/UnifiedEncoderPrecision.h"
#include "platform/coreml/MLModelConfiguration.h"

namespace aurivox {

// Which compute units the unified recognizers load their models on.
class UnifiedComputeUnits {
public:
    UnifiedComputeUnits() = delete;

    // The decoder and the joint: a fresh configuration on the CPU only.
    static platform::coreml::MLModelConfiguration decoderConfiguration();
    // The encoder: the recognizer's own configuration, except that an int8 encoder asked onto
    // `all` goes onto the CPU and neural engine (a fresh configuration).
    static platform::coreml::MLModelConfiguration encoderConfiguration(
        UnifiedEncoderPrecision precision, const platform::coreml::MLModelConfiguration& own);
    // What a recognizer built without a configuration uses: the CPU and neural engine, with
    // low-precision accumulation on the GPU allowed.
    static platform::coreml::MLModelConfiguration defaultConfiguration();
};

}  // namespace aurivox
