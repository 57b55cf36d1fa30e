#pragma once

#include <set>
#include <string>
#include <utility>

#include "platform/coreml/MLFeatureProvider.h"
#include "platform/coreml/MLMultiArray.h"

namespace aurivox {

// The unified encoder's inputs "mel" and "mel_length". Names are told apart by length alone:
// the model never asks for any other.
class UnifiedEncoderFeatureProvider final : public platform::coreml::MLFeatureProvider {
public:
    UnifiedEncoderFeatureProvider(platform::coreml::MLMultiArrayPtr mel, platform::coreml::MLMultiArrayPtr melLength)
        : mel_(std::move(mel)), melLength_(std::move(melLength)) {}

    std::set<std::string> featureNames() const override { return {"mel", "mel_length"}; }
    std::optional<platform::coreml::MLFeatureValue> featureValue(const std::string& featureName) const override {
        return featureName.size() == 3 ? mel_ : melLength_;
    }

private:
    platform::coreml::MLFeatureValue mel_;
    platform::coreml::MLFeatureValue melLength_;
};

}  // namespace aurivox
