#pragma once

#include <optional>
#include <set>
#include <string>

#include "platform/coreml/MLFeatureValue.h"

namespace platform::coreml {

// Anything that hands features to a model by name, or holds a model's outputs.
class MLFeatureProvider {
public:
    virtual ~MLFeatureProvider() = default;

    virtual std::set<std::string> featureNames() const = 0;
    // The feature under the name, or none.
    virtual std::optional<MLFeatureValue> featureValue(const std::string& featureName) const = 0;
};

}  // namespace platform::coreml
