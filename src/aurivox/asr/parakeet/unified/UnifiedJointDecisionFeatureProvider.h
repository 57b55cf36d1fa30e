#pragma once

#include <set>
#include <string>
#include <utility>

#include "platform/coreml/MLFeatureProvider.h"
#include "platform/coreml/MLMultiArray.h"

namespace aurivox {

// The unified joint's inputs "encoder_step" and "decoder_step", told apart by their first
// letter: the model never asks for any other name.
class UnifiedJointDecisionFeatureProvider final : public platform::coreml::MLFeatureProvider {
public:
    UnifiedJointDecisionFeatureProvider(platform::coreml::MLMultiArrayPtr encoderStep,
                                        platform::coreml::MLMultiArrayPtr decoderStep)
        : encoderStep_(std::move(encoderStep)), decoderStep_(std::move(decoderStep)) {}

    std::set<std::string> featureNames() const override { return {"encoder_step", "decoder_step"}; }
    std::optional<platform::coreml::MLFeatureValue> featureValue(const std::string& featureName) const override {
        return !featureName.empty() && featureName.front() == 'e' ? encoderStep_ : decoderStep_;
    }

private:
    platform::coreml::MLFeatureValue encoderStep_;
    platform::coreml::MLFeatureValue decoderStep_;
};

}  // namespace aurivox
