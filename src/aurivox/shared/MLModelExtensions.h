#pragma once

#include <memory>

#include "platform/coreml/MLFeatureProvider.h"
#include "platform/coreml/MLModel.h"
#include "platform/coreml/MLPredictionOptions.h"

namespace aurivox {

// The one prediction call the speech package's model runners use: the model's prediction with
// the given input and options, run on the calling thread; its MLModelError passes through.
std::shared_ptr<platform::coreml::MLFeatureProvider> compatPrediction(
    const platform::coreml::MLModel& model, const platform::coreml::MLFeatureProvider& input,
    const platform::coreml::MLPredictionOptions& options = {});

}  // namespace aurivox
