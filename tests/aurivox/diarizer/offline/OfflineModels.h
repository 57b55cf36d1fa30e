#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "aurivox/diarizer/offline/PLDATransform.h"
#include "platform/coreml/MLModel.h"

// The offline diarizer's stand-in bundles written by make_diarizer_models.py, and the PLDA
// projection of the offline references.
namespace aurivox::testing {

inline std::shared_ptr<platform::coreml::MLModel> offlineModel(const std::string& name) {
    return platform::coreml::MLModel::load(std::filesystem::path(AURIVOX_DIARIZER_TEST_MODELS) / (name + ".mlmodelc"));
}

inline PLDATransform offlinePLDA() {
    return PLDATransform(
        platform::coreml::MLModel::load(std::filesystem::path(AURIVOX_OFFLINE_DIARIZER_DATA) / "PldaRho.mlmodelc"), {});
}

}  // namespace aurivox::testing
