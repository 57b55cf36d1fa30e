#include "aurivox/vad/fsmn/FsmnVadModels.h"

#include <system_error>

#include "aurivox/Repo.h"
#include "aurivox/asr/detail/OfflineModelFiles.h"
#include "aurivox/modelnames/FsmnVad.h"
#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/shared/MLModelConfigurationUtils.h"
#include "aurivox/shared/download/DownloadConfig.h"
#include "aurivox/shared/download/ModelHub.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
namespace names = ModelNames::FsmnVad;
using platform::coreml::MLComputeUnits;
using platform::coreml::MLModelConfiguration;

const AppLogger& logger() {
    static const AppLogger instance(LogCategory::fsmnVadModels);
    return instance;
}

MLModelConfiguration withComputeUnits(MLComputeUnits units) {
    MLModelConfiguration configuration;
    configuration.computeUnits = units;
    return configuration;
}

}  // namespace

FsmnVadModels FsmnVadModels::downloadAndLoad(const DownloadProgress::Handler& progressHandler, std::stop_token stop) {
    return load(download(false, progressHandler, std::move(stop)));
}

fs::path FsmnVadModels::download(bool force, const DownloadProgress::Handler& progressHandler, std::stop_token stop) {
    const fs::path root = MLModelConfigurationUtils::defaultModelsDirectory();
    const fs::path folder = root / Repo(Repo::fsmnVad).folderName();
    if (force) {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    } else if (modelsExist(folder)) {
        logger().info("FSMN-VAD models already present at: " + folder.string());
        return folder;
    }
    logger().info("Downloading FSMN-VAD models from HuggingFace...");
    ModelHub::download(Repo::fsmnVad, root, std::nullopt, {}, DownloadConfig::defaultConfig(), progressHandler,
                       std::nullopt, std::move(stop));
    return folder;
}

FsmnVadModels FsmnVadModels::load(const fs::path& folder) {
    FsmnVadModels models;
    models.preprocessor = loadModel(names::preprocessor, folder, withComputeUnits(MLComputeUnits::cpuOnly));
    models.scorer = loadModel(names::scorer, folder, withComputeUnits(MLComputeUnits::cpuAndNeuralEngine));
    logger().info("Loaded FSMN-VAD models");
    return models;
}

bool FsmnVadModels::modelsExist(const fs::path& folder) {
    return fs::exists(folder / names::preprocessorFile) && fs::exists(folder / names::scorerFile);
}

std::shared_ptr<platform::coreml::MLModel> FsmnVadModels::loadModel(std::string_view name, const fs::path& folder,
                                                                    const MLModelConfiguration& configuration) {
    return detail::OfflineModelFiles::loadModel(folder, name, configuration, "FSMN-VAD");
}

}  // namespace aurivox
