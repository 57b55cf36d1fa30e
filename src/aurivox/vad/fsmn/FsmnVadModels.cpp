/*
 * Fetches the two FSMN-VAD models and loads them for the detector. The folder returned by download
 * is what load expects, and downloadAndLoad chains the two. The transfer and the opening of a
 * model are left to OfflineModelFiles, while the names, compute units and logger are supplied
 * here.
 */
#include "aurivox/vad/fsmn/FsmnVadModels.h"

#include "aurivox/Repo.h"
#include "aurivox/asr/detail/OfflineModelFiles.h"
#include "aurivox/modelnames/FsmnVad.h"
#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/shared/MLModelConfigurationUtils.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
namespace names = ModelNames::FsmnVad;
using platform::coreml::MLComputeUnits;
using platform::coreml::MLModelConfiguration;

const AppLogger& logger() {
    // Built on first use, and only once even when several threads arrive together.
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
    // modelsExist goes along as the test for a complete folder, so it must keep naming the same
    // bundles that load opens.
    return detail::OfflineModelFiles::download(Repo::fsmnVad, MLModelConfigurationUtils::defaultModelsDirectory(),
                                               "FSMN-VAD", std::nullopt,
                                               detail::OfflineModelFiles::SuccessLog::silent, force, &modelsExist, logger(), progressHandler,
                                               std::move(stop));
}

FsmnVadModels FsmnVadModels::load(const fs::path& folder) {
    // An exception from either load leaves the caller without a half-filled pair, and the log line
    // is written only once both are in.
    FsmnVadModels models;
    models.preprocessor = loadModel(names::preprocessor, folder, withComputeUnits(MLComputeUnits::cpuOnly));
    models.scorer = loadModel(names::scorer, folder, withComputeUnits(MLComputeUnits::cpuAndNeuralEngine));
    logger().info("Loaded FSMN-VAD models");
    return models;
}

bool FsmnVadModels::modelsExist(const fs::path& folder) {
    // Only presence is tested, not content; a folder with just one of the two counts as
    // incomplete.
    return fs::exists(folder / names::preprocessorFile) && fs::exists(folder / names::scorerFile);
}

std::shared_ptr<platform::coreml::MLModel> FsmnVadModels::loadModel(std::string_view name, const fs::path& folder,
                                                                    const MLModelConfiguration& configuration) {
    return detail::OfflineModelFiles::loadModel(folder, name, configuration, "FSMN-VAD");
}

}  // namespace aurivox
