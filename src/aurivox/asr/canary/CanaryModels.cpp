/*
 * Finds, fetches and loads the set of Canary model files. The precision runs through all steps: it
 * selects the files that must be present, the variant that is downloaded, and the encoder and
 * decoder that are loaded, so one folder has to be checked, filled and loaded with the same value.
 * Downloading returns the folder that loading expects, and a folder that is already complete is
 * returned without contacting the hub.
 */
#include "aurivox/asr/canary/CanaryModels.h"

#include <system_error>

#include "aurivox/Repo.h"
#include "aurivox/asr/detail/OfflineModelFiles.h"
#include "aurivox/modelnames/Canary.h"
#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/shared/MLModelConfigurationUtils.h"
#include "aurivox/shared/download/DownloadConfig.h"
#include "aurivox/shared/download/ModelHub.h"
#include "platform/foundation/Folders.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
namespace canaryModelsNames = ModelNames::Canary;
using platform::coreml::MLComputeUnits;

// Created on first use, so no logger is needed during static initialisation; C++ makes this first
// creation thread-safe.
const AppLogger& canaryModelsLogger() {
    static const AppLogger instance(LogCategory::canaryModels);
    return instance;
}

}  // namespace

fs::path CanaryModels::modelsRootDirectory(const platform::foundation::Environment& env) {
    // Falls back to the temporary folder when the usual models directory cannot be determined, so
    // there is always a root to download into.
    if (auto models = MLModelConfigurationUtils::modelsDirectoryIfHomeKnown(env)) return *models;
    return platform::foundation::Folders::temporary(env) / "Aurivox" / "Models";
}

bool CanaryModels::modelsExist(const fs::path& directory, CanaryPrecision precision) {
    // Tests that each required name exists, not what it contains. One missing name makes the whole
    // set count as absent.
    for (const auto& name : canaryModelsNames::requiredModels(precision)) {
        if (!fs::exists(directory / name)) return false;
    }
    return true;
}

fs::path CanaryModels::download(CanaryPrecision precision, bool force,
                                const DownloadProgress::Handler& progressHandler, std::stop_token stop) {
    const fs::path root = modelsRootDirectory();
    // The returned path is built here and not reported by the hub, so this folder name must match
    // the one the hub creates below root.
    const fs::path directory = root / Repo(Repo::canary1bV2).folderName();
    if (force) {
        // The error_code overload reports a failed removal without throwing; the download then
        // goes ahead over whatever is left.
        std::error_code ignored;
        fs::remove_all(directory, ignored);
    } else if (modelsExist(directory, precision)) {
        canaryModelsLogger().info("Canary models already present at: " + directory.string());
        return directory;
    }
    canaryModelsLogger().info("Downloading Canary models (" + std::string(precision.rawValue()) + ") from HuggingFace...");
    // The hub lays the repository down in its own folder below the root it is given.
    ModelHub::download(Repo::canary1bV2, root, precision.rawValue(), {}, DownloadConfig::defaultConfig(),
                       progressHandler, std::nullopt, std::move(stop));
    canaryModelsLogger().info("Successfully downloaded Canary models");
    return directory;
}

CanaryModels CanaryModels::load(const fs::path& directory, CanaryPrecision precision) {
    const auto cpu = MLModelConfigurationUtils::defaultConfiguration(MLComputeUnits::cpuOnly);
    // The compute units for encoder and decoder depend on the precision, while the preprocessor
    // stays on the CPU and the projection may use the Neural Engine.
    const auto encoderDecoder = MLModelConfigurationUtils::defaultConfiguration(precision.encoderDecoderComputeUnits());
    const auto neural = MLModelConfigurationUtils::defaultConfiguration(MLComputeUnits::cpuAndNeuralEngine);
    constexpr std::string_view family = "Canary";

    // Filled as a local value, so an exception from any load leaves the caller with no half-filled
    // set.
    CanaryModels models;
    models.preprocessor = detail::OfflineModelFiles::loadModel(directory, canaryModelsNames::preprocessor, cpu, family);
    models.encoder = detail::OfflineModelFiles::loadModel(directory, precision.encoderStem(), encoderDecoder, family);
    models.decoder = detail::OfflineModelFiles::loadModel(directory, precision.decoderStem(), encoderDecoder, family);
    models.projection = detail::OfflineModelFiles::loadModel(directory, canaryModelsNames::projection, neural, family);
    // Shared and const, so copies of the set refer to one vocabulary that none of them can change.
    models.tokenizer = std::make_shared<const Tokenizer>(directory / canaryModelsNames::vocabularyFile);
    canaryModelsLogger().info("Loaded Canary (encoder/decoder: " + std::string(precision.rawValue()) + ")");
    return models;
}

CanaryModels CanaryModels::downloadAndLoad(CanaryPrecision precision, const DownloadProgress::Handler& progressHandler,
                                           std::stop_token stop) {
    return load(download(precision, false, progressHandler, std::move(stop)), precision);
}

}  // namespace aurivox
