#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <stop_token>

#include "aurivox/shared/download/DownloadProgress.h"
#include "platform/coreml/MLModel.h"
#include "platform/foundation/Environment.h"

namespace aurivox {

// The two models of the CAM++ speaker embedder, "CamPlusPreprocessor" (the feature front
// end) and "CamPlusPlus" (the embedding network), from the hub repository campPlus, kept in
// the models folder's "campplus" folder. Logs under "CampPlusModels".
struct CampPlusModels {
    std::shared_ptr<platform::coreml::MLModel> preprocessor;
    std::shared_ptr<platform::coreml::MLModel> model;

    // The repository folder, complete. Without `force`, a folder already holding both
    // compiled bundles is returned untouched; with it, the folder is deleted first (a failure
    // to delete is ignored). Throws the hub's errors (also while it is offline).
    static std::filesystem::path download(bool force = false, const DownloadProgress::Handler& progressHandler = {},
                                          std::stop_token stop = {});
    // download() without force, then load() on its folder.
    static CampPlusModels downloadAndLoad(const DownloadProgress::Handler& progressHandler = {},
                                          std::stop_token stop = {});
    // Both compiled bundles are in the folder.
    static bool modelsExist(const std::filesystem::path& folder);
    // The front end for the CPU alone, the network for CPU and GPU. A model missing as a
    // compiled bundle is compiled from its package on every load; missing in both forms it is
    // ASRError::processingFailed "CAM++ model not found: <name>". Core ML errors pass on.
    static CampPlusModels load(const std::filesystem::path& folder);

    // The models root plus "campplus".
    static std::filesystem::path repositoryFolder(
        const platform::foundation::Environment& env = platform::foundation::Environment::process());
    // Application Support/Aurivox/Models, or, when no home folder can be found at all (no
    // XDG_DATA_HOME, no HOME, no user-database entry), the temporary folder's
    // Aurivox/Models. `userDatabaseHome` absent: the user database is asked.
    static std::filesystem::path modelsRootDirectory(
        const platform::foundation::Environment& env = platform::foundation::Environment::process(),
        std::optional<std::optional<std::filesystem::path>> userDatabaseHome = std::nullopt);
};

}  // namespace aurivox
