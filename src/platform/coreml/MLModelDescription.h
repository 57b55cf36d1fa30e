#pragma once

#include <map>
#include <string>

#include "platform/coreml/MLFeatureDescription.h"
#include "platform/coreml/MLModelMetadata.h"

namespace platform::coreml {

// A loaded model's interface, read from its bundle's metadata.json.
struct MLModelDescription {
    std::map<std::string, MLFeatureDescription> inputDescriptionsByName;
    std::map<std::string, MLFeatureDescription> outputDescriptionsByName;
    std::map<std::string, MLFeatureDescription> stateDescriptionsByName;
    MLModelMetadata metadata;
};

}  // namespace platform::coreml
