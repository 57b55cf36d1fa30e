#pragma once

namespace platform::coreml {

// The kinds of feature a model description or value can carry. The stand-in runs networks
// whose inputs and outputs are all tensors, so multi-arrays (and, for declared model state,
// state buffers) are the only kinds in use.
enum class MLFeatureType {
    invalid,
    multiArray,
    state,
};

}  // namespace platform::coreml
