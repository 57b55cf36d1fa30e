/*
 * Obtains the segmentation and embedding models as one DiarizerModels value, timed from the start
 * of the call. Two routes lead there: the folder-based entry points all end in download, which
 * goes through the model hub, while the overload with two paths opens local bundles directly. Both
 * fill an absent configuration from defaultConfiguration, but the hub route passes on only its
 * compute units. An error on either route leaves the caller with no value rather than with one
 * model.
 */
#include "aurivox/diarizer/DiarizerModels.h"

#include <chrono>
#include <cstdlib>
#include <vector>

#include "aurivox/Repo.h"
#include "aurivox/diarizer/DiarizerError.h"
#include "aurivox/modelnames/Diarizer.h"
#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/shared/MLModelConfigurationUtils.h"
#include "aurivox/shared/download/DownloadConfig.h"
#include "aurivox/shared/download/ModelHub.h"

namespace aurivox {

namespace {

// The steady clock keeps the duration right even if the system time is adjusted while models load.
double diarizerModelsSecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid.
const std::set<std::string>& DiarizerModels::requiredModelNames() {
    static const std::set<std::string> names = ModelNames::Diarizer::requiredModels();
    return names;
}

DiarizerModels DiarizerModels::download(const std::optional<std::filesystem::path>& folder,
                                        const std::optional<MLModelConfiguration>& configuration,
                                        const DownloadProgress::Handler& progressHandler, std::stop_token stop) {
    const AppLogger logger(LogCategory::diarizerModels);
    logger.info("Checking for diarizer models...");
    // Started before the hub is called, so compilationDuration covers fetching as well as loading.
    const auto start = std::chrono::steady_clock::now();

    const std::filesystem::path repositoryFolder = folder.value_or(defaultModelsDirectory());
    const MLModelConfiguration chosen = configuration.value_or(defaultConfiguration());
    const std::vector<std::string> names(requiredModelNames().begin(), requiredModelNames().end());
    // The hub always works in root + "speaker-diarization"; a trailing separator would leave
    // the folder itself as the parent, so it is dropped first.
    std::filesystem::path root = repositoryFolder;
    // For "/models/speaker-diarization/" the filename is empty, so the first parent_path only
    // removes the separator and the next one yields "/models". Without this step the hub would get
    // "/models/speaker-diarization" as its root and nest a second folder inside it.
    if (!root.has_filename()) root = root.parent_path();
    root = root.parent_path();

    // Only the compute units reach the hub, which loads with a configuration of its own (and
    // logs the host summary once per process).
    auto loaded = ModelHub::loadModels(Repo::diarizer, names, root, chosen.computeUnits, std::nullopt,
                                       DownloadConfig::defaultConfig(), progressHandler, std::move(stop));
    const auto segmentation = loaded.find(std::string(ModelNames::Diarizer::segmentationFile));
    const auto embedding = loaded.find(std::string(ModelNames::Diarizer::embeddingFile));
    // A missing entry and an entry with a null pointer count alike as a failed download, and the
    // end checks come first so that no end iterator is dereferenced. Past this point both pointers
    // can be used.
    if (segmentation == loaded.end() || !segmentation->second || embedding == loaded.end() || !embedding->second) {
        throw DiarizerError::modelDownloadFailed();
    }
    return DiarizerModels{segmentation->second, embedding->second, diarizerModelsSecondsSince(start)};
}

DiarizerModels DiarizerModels::load(const std::optional<std::filesystem::path>& folder,
                                    const std::optional<MLModelConfiguration>& configuration,
                                    const DownloadProgress::Handler& progressHandler, std::stop_token stop) {
    // Filling in the default folder here gives the same result as passing nullopt on, since
    // download falls back to the same directory.
    return download(folder.value_or(defaultModelsDirectory()), configuration, progressHandler, std::move(stop));
}

DiarizerModels DiarizerModels::downloadIfNeeded(const std::optional<std::filesystem::path>& folder,
                                                const std::optional<MLModelConfiguration>& configuration,
                                                const DownloadProgress::Handler& progressHandler,
                                                std::stop_token stop) {
    // No check of its own happens here: deciding what is missing is left to the hub, exactly as
    // with download.
    return download(folder, configuration, progressHandler, std::move(stop));
}

DiarizerModels DiarizerModels::load(const std::filesystem::path& localSegmentationModel,
                                    const std::filesystem::path& localEmbeddingModel,
                                    const std::optional<MLModelConfiguration>& configuration) {
    const AppLogger logger(LogCategory::diarizerModels);
    logger.info("Loading predownloaded models");
    const MLModelConfiguration chosen = configuration.value_or(defaultConfiguration());
    const auto start = std::chrono::steady_clock::now();
    // The models load one after the other with the same configuration; if the second load throws,
    // the first model is released and nothing is returned.
    auto segmentation = MLModel::load(localSegmentationModel, chosen);
    auto embedding = MLModel::load(localEmbeddingModel, chosen);
    return DiarizerModels{std::move(segmentation), std::move(embedding), diarizerModelsSecondsSince(start)};
}

std::filesystem::path DiarizerModels::defaultModelsDirectory() {
    return MLModelConfigurationUtils::defaultModelsDirectory(Repo::diarizer);
}

DiarizerModels::MLModelConfiguration DiarizerModels::defaultConfiguration() {
    using platform::coreml::MLComputeUnits;
    // Only the presence of the variable is tested, so CI=0 also selects cpuAndNeuralEngine.
    return MLModelConfigurationUtils::defaultConfiguration(std::getenv("CI") != nullptr
                                                               ? MLComputeUnits::cpuAndNeuralEngine
                                                               : MLComputeUnits::all);
}

}  // namespace aurivox
