#pragma once

#include <map>
#include <string>

#include "platform/coreml/MLFeatureProvider.h"

namespace platform::coreml {

// A feature provider over a fixed dictionary from name to value; immutable once made, so it
// may be read from any thread. Predictions return their outputs in one.
class MLDictionaryFeatureProvider : public MLFeatureProvider {
public:
    explicit MLDictionaryFeatureProvider(std::map<std::string, MLFeatureValue> dictionary)
        : dictionary_(std::move(dictionary)) {}

    std::set<std::string> featureNames() const override;
    std::optional<MLFeatureValue> featureValue(const std::string& featureName) const override;

    const std::map<std::string, MLFeatureValue>& dictionary() const { return dictionary_; }

private:
    std::map<std::string, MLFeatureValue> dictionary_;
};

}  // namespace platform::coreml
