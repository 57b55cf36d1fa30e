/*
 * Finds, fetches and loads the files of the SenseVoice set. One list of required files drives both
 * the check for a present cache and the recovering download, so the two agree on what a full set
 * is. downloadAndLoad hands the hub a callback that runs load on the repository's folder, whereas
 * download only delivers the folder and leaves loading to its caller. No state is kept between
 * calls apart from the shared logger.
 */
#include "aurivox/asr/sensevoice/SenseVoiceModels.h"

#include "aurivox/Repo.h"
#include "aurivox/asr/detail/OfflineModelFiles.h"
#include "aurivox/modelnames/SenseVoice.h"
#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/shared/MLModelConfigurationUtils.h"
#include "aurivox/shared/download/DownloadConfig.h"
#include "aurivox/shared/download/ModelCache.h"
#include "aurivox/shared/download/ModelHub.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
namespace names = ModelNames::SenseVoice;
using platform::coreml::MLComputeUnits;

const AppLogger& senseVoiceModelsLogger() {
    static const AppLogger instance(LogCategory::senseVoiceModels);
    return instance;
}

}  // namespace

// Only the chosen precision's encoder is listed, so a folder filled for int8 does not count as
// complete for fp16.
std::set<std::string> SenseVoiceModels::requiredFiles(SenseVoiceEncoderPrecision precision) {
    return {std::string(names::preprocessorFile), std::string(precision.encoderStem()) + ".mlmodelc",
            std::string(names::vocabularyFile)};
}

bool SenseVoiceModels::modelsExist(const fs::path& directory, SenseVoiceEncoderPrecision precision) {
    // An empty list of incomplete files means that the set is there.
    return ModelCache::incompleteFiles(directory, requiredFiles(precision)).empty();
}

fs::path SenseVoiceModels::download(SenseVoiceEncoderPrecision precision, bool force,
                                    const DownloadProgress::Handler& progressHandler, std::stop_token stop) {
    return detail::OfflineModelFiles::download(
        Repo::senseVoiceSmall, MLModelConfigurationUtils::modelsDirectoryOrTemporary(), "SenseVoice", precision.rawValue(),
        detail::OfflineModelFiles::SuccessLog::announced, force,
        [precision](const fs::path& directory) { return modelsExist(directory, precision); }, senseVoiceModelsLogger(),
        progressHandler, std::move(stop));
}

SenseVoiceModels SenseVoiceModels::downloadAndLoad(SenseVoiceEncoderPrecision precision,
                                                   const DownloadProgress::Handler& progressHandler,
                                                   std::stop_token stop) {
    // The hub lays the repository down in its own folder under the models folder; the load
    // step reads that folder.
    const fs::path root = MLModelConfigurationUtils::modelsDirectoryOrTemporary();
    // Must be built from the same root that is passed to the hub below; otherwise the load step
    // would look in a folder the download never filled.
    const fs::path directory = root / Repo(Repo::senseVoiceSmall).folderName();
    return ModelHub::loadWithRecovery(
        Repo::senseVoiceSmall, root, requiredFiles(precision), precision.rawValue(), DownloadConfig::defaultConfig(),
        progressHandler, [&] { return load(directory, precision); }, std::move(stop));
}

SenseVoiceModels SenseVoiceModels::load(const fs::path& directory, SenseVoiceEncoderPrecision precision) {
    const auto preprocessing = MLModelConfigurationUtils::defaultConfiguration(MLComputeUnits::cpuOnly);
    // Only the encoder's units follow the precision; the preprocessor stays on the CPU for all
    // three.
    const auto encoding = MLModelConfigurationUtils::defaultConfiguration(precision.encoderComputeUnits());
    constexpr std::string_view family = "SenseVoice";

    // Filled step by step in a local value: if a later load throws, the models already loaded are
    // released and the caller never sees a partial set.
    SenseVoiceModels models;
    models.preprocessor = detail::OfflineModelFiles::loadModel(directory, names::preprocessor, preprocessing, family);
    models.encoder = detail::OfflineModelFiles::loadModel(directory, precision.encoderStem(), encoding, family);
    models.vocabulary = detail::OfflineModelFiles::loadVocabulary(directory);
    // Reached only after all three parts have loaded, so this line in the log marks a complete
    // set.
    senseVoiceModelsLogger().info("Loaded SenseVoice (encoder: " + std::string(precision.rawValue()) +
                  ", vocab: " + std::to_string(models.vocabulary.size()) + ")");
    return models;
}

}  // namespace aurivox
