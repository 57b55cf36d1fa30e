#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/coreml/MLFeatureProvider.h"

namespace aurivox {

// Hands multi-arrays to the diarizers' models by name without copying them: the feature
// values wrap (share) the caller's arrays, which must not change while a prediction reads
// them. Immutable after construction; may be read from any thread.
class ZeroCopyDiarizerFeatureProvider : public platform::coreml::MLFeatureProvider {
public:
    using MLFeatureValue = platform::coreml::MLFeatureValue;
    using MLFeatureProvider = platform::coreml::MLFeatureProvider;
    using MLMultiArray = platform::coreml::MLMultiArray;

    explicit ZeroCopyDiarizerFeatureProvider(std::map<std::string, MLFeatureValue> features)
        : features_(std::move(features)) {}

    std::set<std::string> featureNames() const final;
    std::optional<MLFeatureValue> featureValue(const std::string& featureName) const final;

    // The provider's feature named outputName (typically one model's output) under the name
    // `to`, together with the additional features (the chained value replaces one of the same
    // name); null when the provider has no such feature.
    static std::shared_ptr<ZeroCopyDiarizerFeatureProvider> chain(
        const MLFeatureProvider& from, const std::string& outputName, const std::string& to,
        std::map<std::string, MLFeatureValue> additionalFeatures = {});

    // One provider per (waveform, mask) pair, paired by position up to the shorter list, each
    // with exactly the features "waveform" and "mask".
    static std::vector<std::shared_ptr<MLFeatureProvider>> batchProvider(
        const std::vector<std::shared_ptr<MLMultiArray>>& waveforms,
        const std::vector<std::shared_ptr<MLMultiArray>>& masks);

private:
    const std::map<std::string, MLFeatureValue> features_;
};

}  // namespace aurivox
