#include "aurivox/shared/MLModelExtensions.h"

namespace aurivox {

std::shared_ptr<platform::coreml::MLFeatureProvider> compatPrediction(const platform::coreml::MLModel& model,
                                                                      const platform::coreml::MLFeatureProvider& input,
                                                                      const platform::coreml::MLPredictionOptions& options) {
    return model.prediction(input, options);
}

}  // namespace aurivox
