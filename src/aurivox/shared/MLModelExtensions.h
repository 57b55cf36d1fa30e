#pragma once

#include <filesystem>
#include <memory>

#include "platform/coreml/MLFeatureProvider.h"
#include "platform/coreml/MLModel.h"
#include "platform/coreml/MLModelConfiguration.h"
#include "platform/coreml/MLPredictionOptions.h"

namespace aurivox {

// The one prediction call the speech package's model runners use: the model's prediction with
// the given input and options, run on the calling thread; its MLModelError passes through.
std::shared_ptr<platform::coreml::MLFeatureProvider> compatPrediction(
    const platform::coreml::MLModel& model, const platform::coreml::MLFeatureProvider& input,
    const platform::coreml::MLPredictionOptions& options = {});

// Compiles a model package into a private temporary folder, loads the compiled bundle and
// removes that folder again whatever the outcome: the loaded model no longer needs it, so
// nothing is left behind. Compile and load errors pass through unchanged.
std::shared_ptr<platform::coreml::MLModel> loadCompiledPackage(
    const std::filesystem::path& package, const platform::coreml::MLModelConfiguration& configuration);

}  // namespace aurivox
