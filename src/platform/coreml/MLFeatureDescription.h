#pragma once

#include <optional>
#include <string>

#include "platform/coreml/MLFeatureType.h"
#include "platform/coreml/MLMultiArrayConstraint.h"
#include "platform/coreml/MLStateConstraint.h"

namespace platform::coreml {

// One input, output or state of a model as its description declares it.
struct MLFeatureDescription {
    std::string name;
    MLFeatureType type = MLFeatureType::multiArray;
    bool isOptional = false;
    std::optional<MLMultiArrayConstraint> multiArrayConstraint;  // inputs and outputs
    std::optional<MLStateConstraint> stateConstraint;            // states
};

}  // namespace platform::coreml
