/*
 * Finds, downloads and loads the pair of models that CampPlusEmbedder runs. modelsRootDirectory
 * picks the base folder, download fills the repository folder below it and returns its path, and
 * load reads both models from such a path. The download and the loading of each model are left to
 * OfflineModelFiles; this code supplies the names, the completeness check and the compute units.
 */
#include "aurivox/speaker/CampPlusModels.h"

#include "aurivox/Repo.h"
#include "aurivox/asr/detail/OfflineModelFiles.h"
#include "aurivox/modelnames/CampPlus.h"
#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/shared/MLModelConfigurationUtils.h"
#include "platform/foundation/Folders.h"

namespace aurivox {

namespace {

namespace fs = std::filesystem;
namespace names = ModelNames::CampPlus;
using platform::coreml::MLComputeUnits;
using platform::foundation::Folders;

const AppLogger& logger() {
    static const AppLogger instance(LogCategory::campPlusModels);
    return instance;
}

}  // namespace

fs::path CampPlusModels::modelsRootDirectory(const platform::foundation::Environment& env,
                                             std::optional<std::optional<fs::path>> userDatabaseHome) {
    // An empty result means that no home folder is known, and only then is the temporary folder
    // used.
    if (auto models = MLModelConfigurationUtils::modelsDirectoryIfHomeKnown(env, userDatabaseHome)) return *models;
    return Folders::temporary(env) / "Aurivox" / "Models";
}

fs::path CampPlusModels::repositoryFolder(const platform::foundation::Environment& env) {
    return modelsRootDirectory(env) / Repo(Repo::campPlus).folderName();
}

bool CampPlusModels::modelsExist(const fs::path& folder) {
    // Both names have to be present, so a folder with just one of them counts as incomplete. Only
    // existence is tested, not the contents.
    return fs::exists(folder / names::preprocessorFile) && fs::exists(folder / names::modelFile);
}

fs::path CampPlusModels::download(bool force, const DownloadProgress::Handler& progressHandler,
                                  std::stop_token stop) {
    // Takes the models root, not repositoryFolder(). modelsExist is handed over as the test for a
    // complete folder, so changing it also changes when a download is skipped.
    return detail::OfflineModelFiles::download(Repo::campPlus, modelsRootDirectory(), "CAM++", std::nullopt,
                                               detail::OfflineModelFiles::SuccessLog::silent, force, &modelsExist,
                                               logger(), progressHandler, std::move(stop));
}

CampPlusModels CampPlusModels::downloadAndLoad(const DownloadProgress::Handler& progressHandler,
                                               std::stop_token stop) {
    return load(download(false, progressHandler, std::move(stop)));
}

CampPlusModels CampPlusModels::load(const fs::path& folder) {
    constexpr std::string_view family = "CAM++";
    // The front end on the CPU alone, the network on CPU and GPU; never the Neural Engine.
    platform::coreml::MLModelConfiguration frontEnd;
    // Each model gets its own configuration because their compute units differ.
    frontEnd.computeUnits = MLComputeUnits::cpuOnly;
    platform::coreml::MLModelConfiguration network;
    network.computeUnits = MLComputeUnits::cpuAndGPU;
    CampPlusModels models;
    models.preprocessor = detail::OfflineModelFiles::loadModel(folder, names::preprocessor, frontEnd, family);
    models.model = detail::OfflineModelFiles::loadModel(folder, names::model, network, family);
    // Reached only when both loads succeeded; an exception from either one leaves earlier, so no
    // half-filled pair is returned.
    logger().info("Loaded CAM++ speaker-embedding models");
    return models;
}

}  // namespace aurivox
