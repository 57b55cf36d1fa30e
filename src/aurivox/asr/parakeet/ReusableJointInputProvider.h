#pragma once

#include "platform/coreml/MLFeatureProvider.h"
#include "platform/coreml/MLMultiArray.h"

namespace aurivox {

// The joint model's input over two buffers fixed at creation, "encoder_step" and
// "decoder_step". The values are read at prediction time, so filling the buffers in place
// changes what the next prediction sees. Serves one decode at a time.
class ReusableJointInputProvider : public platform::coreml::MLFeatureProvider {
public:
    ReusableJointInputProvider(platform::coreml::MLMultiArrayPtr encoderStep,
                               platform::coreml::MLMultiArrayPtr decoderStep);

    std::set<std::string> featureNames() const override;
    std::optional<platform::coreml::MLFeatureValue> featureValue(const std::string& featureName) const override;

    const platform::coreml::MLMultiArrayPtr& encoderStep() const { return encoderStep_; }
    const platform::coreml::MLMultiArrayPtr& decoderStep() const { return decoderStep_; }

private:
    platform::coreml::MLMultiArrayPtr encoderStep_;
    platform::coreml::MLMultiArrayPtr decoderStep_;
};

}  // namespace aurivox
