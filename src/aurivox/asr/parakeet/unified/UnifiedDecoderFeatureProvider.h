#pragma once

#include <set>
#include <string>
#include <utility>

#include "platform/coreml/MLFeatureProvider.h"
#include "platform/coreml/MLMultiArray.h"

namespace aurivox {

// The unified decoder's inputs "targets", "target_length", "h_in" and "c_in", told apart by
// length and first letter: the model never asks for any other name.
class UnifiedDecoderFeatureProvider final : public platform::coreml::MLFeatureProvider {
public:
    UnifiedDecoderFeatureProvider(platform::coreml::MLMultiArrayPtr targets, platform::coreml::MLMultiArrayPtr targetLength,
                                  platform::coreml::MLMultiArrayPtr hIn, platform::coreml::MLMultiArrayPtr cIn)
        : targets_(std::move(targets)), targetLength_(std::move(targetLength)), hIn_(std::move(hIn)), cIn_(std::move(cIn)) {}

    std::set<std::string> featureNames() const override { return {"targets", "target_length", "h_in", "c_in"}; }
    std::optional<platform::coreml::MLFeatureValue> featureValue(const std::string& featureName) const override {
        if (featureName.size() == 7) return targets_;
        if (featureName.size() == 4) return featureName.front() == 'h' ? hIn_ : cIn_;
        return targetLength_;
    }

private:
    platform::coreml::MLFeatureValue targets_;
    platform::coreml::MLFeatureValue targetLength_;
    platform::coreml::MLFeatureValue hIn_;
    platform::coreml::MLFeatureValue cIn_;
};

}  // namespace aurivox
