#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/coreml/MLFeatureProvider.h"

namespace aurivox {

// A feature provider over a fixed dictionary that wraps (shares) the caller's arrays without
// copying them; the arrays must not change while a prediction reads them. Immutable after
// construction; may be read from any thread.
class ZeroCopyFeatureProvider : public platform::coreml::MLFeatureProvider {
public:
    using MLFeatureValue = platform::coreml::MLFeatureValue;
    using MLFeatureProvider = platform::coreml::MLFeatureProvider;

    explicit ZeroCopyFeatureProvider(std::map<std::string, MLFeatureValue> features) : features_(std::move(features)) {}

    std::set<std::string> featureNames() const override;
    std::optional<MLFeatureValue> featureValue(const std::string& featureName) const override;

    // A provider holding only the given provider's feature named outputName, under the name
    // `to`; null when the provider has no such feature.
    static std::shared_ptr<ZeroCopyFeatureProvider> chain(const MLFeatureProvider& from, const std::string& outputName,
                                                          const std::string& to);

private:
    const std::map<std::string, MLFeatureValue> features_;
};

}  // namespace aurivox
