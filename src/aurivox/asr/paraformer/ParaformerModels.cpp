/*
 * Decides which files a precision needs, fetches them and turns them into a loaded model set. The
 * file list drives both the presence check used by download and the recovery step in
 * downloadAndLoad, so the two agree on what a complete folder is. downloadAndLoad hands load to
 * the hub as a callback, which lets a failed load lead to a new fetch, while load on its own only
 * reads the folder it is given. Nothing is kept between calls except the logger.
 */
#include "aurivox/asr/paraformer/ParaformerModels.h"

#include "aurivox/Repo.h"
#include "aurivox/asr/detail/OfflineModelFiles.h"
#include "aurivox/modelnames/ParaformerZh.h"
#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/shared/MLModelConfigurationUtils.h"
#include "aurivox/shared/download/DownloadConfig.h"
#include "aurivox/shared/download/ModelCache.h"
#include "aurivox/shared/download/ModelHub.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
namespace names = ModelNames::ParaformerZh;
using platform::coreml::MLComputeUnits;

const AppLogger& paraformerModelsLogger() {
    static const AppLogger instance(LogCategory::paraformerModels);
    return instance;
}

}  // namespace

// Only the encoder and decoder names depend on the precision; the preprocessor, CIF weights and
// vocabulary are common to both. Switching from fp16 to int8 in a filled folder therefore leaves
// just two entries to fetch.
std::set<std::string> ParaformerModels::requiredFiles(ParaformerPrecision precision) {
    const bool int8 = precision == ParaformerPrecision::int8;
    return {std::string(names::preprocessorFile), std::string(int8 ? names::encoderInt8File : names::encoderFile),
            std::string(names::cifAlphasFile), std::string(int8 ? names::decoderInt8File : names::decoderFile),
            std::string(names::vocabularyFile)};
}

bool ParaformerModels::modelsExist(const fs::path& directory, ParaformerPrecision precision) {
    return ModelCache::incompleteFiles(directory, requiredFiles(precision)).empty();
}

fs::path ParaformerModels::download(ParaformerPrecision precision, bool force,
                                    const DownloadProgress::Handler& progressHandler, std::stop_token stop) {
    // The presence check captures the precision by value, so a folder holding only the fp16 pair
    // does not count as present when int8 is asked for.
    return detail::OfflineModelFiles::download(
        Repo::paraformerLargeZh, MLModelConfigurationUtils::modelsDirectoryOrTemporary(), "Paraformer", std::nullopt,
        detail::OfflineModelFiles::SuccessLog::announced, force,
        [precision](const fs::path& directory) { return modelsExist(directory, precision); }, paraformerModelsLogger(),
        progressHandler, std::move(stop));
}

ParaformerModels ParaformerModels::downloadAndLoad(ParaformerPrecision precision,
                                                   const DownloadProgress::Handler& progressHandler,
                                                   std::stop_token stop) {
    // The hub lays the repository down in its own folder under the models folder; the load
    // step reads that folder.
    const fs::path root = MLModelConfigurationUtils::modelsDirectoryOrTemporary();
    const fs::path directory = root / Repo(Repo::paraformerLargeZh).folderName();
    // The callback borrows `directory` and `precision` by reference, which works because the call
    // runs on this thread and both outlive it. It may run a second time after a recovery, so load
    // has to build its result from scratch.
    return ModelHub::loadWithRecovery(
        Repo::paraformerLargeZh, root, requiredFiles(precision), std::nullopt, DownloadConfig::defaultConfig(),
        progressHandler, [&] { return load(directory, precision); }, std::move(stop));
}

ParaformerModels ParaformerModels::load(const fs::path& directory, ParaformerPrecision precision) {
    const auto cpu = MLModelConfigurationUtils::defaultConfiguration(MLComputeUnits::cpuOnly);
    const auto neural = MLModelConfigurationUtils::defaultConfiguration(MLComputeUnits::cpuAndNeuralEngine);
    const bool int8 = precision == ParaformerPrecision::int8;
    constexpr std::string_view family = "Paraformer";

    // Filled step by step in a local value: when a later model or the vocabulary throws, the
    // models already loaded are released with it and the caller gets no partial set.
    ParaformerModels models;
    models.preprocessor = detail::OfflineModelFiles::loadModel(directory, names::preprocessor, cpu, family);
    models.encoder =
        detail::OfflineModelFiles::loadModel(directory, int8 ? names::encoderInt8 : names::encoder, neural, family);
    models.cifAlphas = detail::OfflineModelFiles::loadModel(directory, names::cifAlphas, neural, family);
    models.decoder =
        detail::OfflineModelFiles::loadModel(directory, int8 ? names::decoderInt8 : names::decoder, neural, family);
    models.vocabulary = detail::OfflineModelFiles::loadVocabulary(directory);
    paraformerModelsLogger().info("Loaded Paraformer (encoder/decoder: " + std::string(precision.rawValue()) +
                  ", vocab: " + std::to_string(models.vocabulary.size()) + ")");
    return models;
}

}  // namespace aurivox
