#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "OfflineReferences.h"
#include "aurivox/diarizer/offline/OfflineDiarizerModels.h"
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

// The whole model set of the stand-in bundles with the reference PLDA psi vector.
inline OfflineDiarizerModels offlineModelSet(double compilationDuration = 0) {
    OfflineDiarizerModels models;
    models.segmentationModel = offlineModel("OfflineSegmentation");
    models.fbankModel = offlineModel("OfflineFBank");
    models.embeddingModel = offlineModel("OfflineEmbedding");
    models.pldaRhoModel = offlinePLDA().pldaRhoModel;
    models.pldaPsi = offlineReferences().at("plda").at("psi").get<std::vector<double>>();
    models.compilationDuration = compilationDuration;
    return models;
}

}  // namespace aurivox::testing
