#pragma once

#include <filesystem>
#include <string>

#include "aurivox/tts/pockettts/pipeline/PocketTtsStateModels.h"
#include "platform/coreml/MLModel.h"
#include "platform/coreml/MLModelConfiguration.h"

// The stateful model's stand-ins written at build time by make_pockettts_state_models.py.
namespace aurivox::testing {

inline std::filesystem::path pocketTtsStateModel(const std::string& name) {
    return std::filesystem::path(AURIVOX_POCKETTTS_STATE_MODELS) / (name + ".mlmodelc");
}

// Both functions of the named bundle, each loaded as the model store loads them.
inline PocketTtsStateModels loadPocketTtsStateModels(const std::string& name) {
    platform::coreml::MLModelConfiguration prefill;
    prefill.functionName = "prefill";
    platform::coreml::MLModelConfiguration generate;
    generate.functionName = "generate";
    return {platform::coreml::MLModel::load(pocketTtsStateModel(name), prefill),
            platform::coreml::MLModel::load(pocketTtsStateModel(name), generate)};
}

}  // namespace aurivox::testing
