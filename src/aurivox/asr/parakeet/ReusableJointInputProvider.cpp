/*
 * Hands the two buffers that a decode fills in place to the joint model by name, so one provider
 * object can serve many joint calls without new arrays.
 */
#include "aurivox/asr/parakeet/ReusableJointInputProvider.h"

namespace aurivox {

ReusableJointInputProvider::ReusableJointInputProvider(platform::coreml::MLMultiArrayPtr encoderStep,
                                                       platform::coreml::MLMultiArrayPtr decoderStep)
    : encoderStep_(std::move(encoderStep)), decoderStep_(std::move(decoderStep)) {}

std::set<std::string> ReusableJointInputProvider::featureNames() const { return {"encoder_step", "decoder_step"}; }

// Must answer the same names that featureNames lists; any other name gives nullopt.
std::optional<platform::coreml::MLFeatureValue> ReusableJointInputProvider::featureValue(
    const std::string& featureName) const {
    if (featureName == "encoder_step") return platform::coreml::MLFeatureValue(encoderStep_);
    if (featureName == "decoder_step") return platform::coreml::MLFeatureValue(decoderStep_);
    return std::nullopt;
}

}  // namespace aurivox
