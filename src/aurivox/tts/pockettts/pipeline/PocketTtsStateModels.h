#pragma once

#include <memory>

#include "platform/coreml/MLModel.h"

namespace aurivox {

// The two functions of the stateful multifunction model: both are loaded from the same bundle
// and share the one state made by `generate`.
struct PocketTtsStateModels {
    std::shared_ptr<platform::coreml::MLModel> prefill;
    std::shared_ptr<platform::coreml::MLModel> generate;
};

}  // namespace aurivox
