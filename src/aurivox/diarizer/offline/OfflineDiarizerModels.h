#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

#include "aurivox/shared/download/DownloadProgress.h"
#include "platform/coreml/MLModel.h"
#include "platform/coreml/MLModelConfiguration.h"

namespace aurivox {

// The offline diarizer's model set: segmentation, filter bank, embedding and PLDA rho models
// from the diarizer repository (variant "offline") and the PLDA psi vector from
// "plda-parameters.json". An immutable value once loaded; the models are shared and may serve
// several threads at once.
struct OfflineDiarizerModels {
    std::shared_ptr<platform::coreml::MLModel> segmentationModel;
    std::shared_ptr<platform::coreml::MLModel> fbankModel;
    std::shared_ptr<platform::coreml::MLModel> embeddingModel;
    std::shared_ptr<platform::coreml::MLModel> pldaRhoModel;
    std::vector<double> pldaPsi;
    double compilationDuration = 0;  // seconds that load took

    // The package's models root, with no repository folder.
    static std::filesystem::path defaultModelsDirectory();

    // Fetches the repository through the model hub when files are missing (with its recovery
    // from a broken cache), loads segmentation, embedding and PLDA rho with the configuration's
    // compute units (all when absent) and the filter bank on the CPU only, then reads the psi
    // vector. Runs on the caller's thread; `stop` cancels downloads. Throws the hub's errors,
    // OfflineDiarizationError (modelNotLoaded naming a missing model, processingFailed for the
    // parameters file) and the file's read and JSON errors.
    static OfflineDiarizerModels load(const std::optional<std::filesystem::path>& directory = std::nullopt,
                                      const std::optional<platform::coreml::MLModelConfiguration>& configuration =
                                          std::nullopt,
                                      const DownloadProgress::Handler& progressHandler = {},
                                      std::stop_token stop = {});

private:
    friend struct OfflineDiarizerModelsTestAccess;
    static std::vector<double> loadPLDAPsi(const std::filesystem::path& directory);
};

}  // namespace aurivox
