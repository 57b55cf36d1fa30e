#pragma once

#include "platform/coreml/MLMultiArray.h"

namespace aurivox::PocketTtsSynthesizer {

// What one flow-LM step yields besides the advanced cache.
struct FlowLMStepOutput {
    // The model's transformer output for this frame, shared with the prediction's outputs.
    platform::coreml::MLMultiArrayPtr transformerOut;
    // Element 0 of the end-of-speech output; speech ends when it is above the EOS threshold.
    float eosLogit = 0.0F;
};

}  // namespace aurivox::PocketTtsSynthesizer
