/*
 * Loads the offline Sortformer model and runs it one window at a time. A model comes either from a
 * local path or through the model hub, and both ways end in the constructor, which allocates the
 * two input arrays. Each runOffline call then fills those same arrays in place, runs the
 * prediction and hands back the scores as a flat vector. Because the arrays outlive the call, a
 * window has to overwrite everything the one before it left behind.
 */
#include "aurivox/diarizer/sortformer/OfflineSortformerModels.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "aurivox/Repo.h"
#include "aurivox/diarizer/sortformer/SortformerError.h"
#include "aurivox/diarizer/sortformer/detail/LogText.h"
#include "aurivox/diarizer/sortformer/detail/OutputArrays.h"
#include "aurivox/modelnames/Sortformer.h"
#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/shared/MLModelConfigurationUtils.h"
#include "aurivox/shared/MLModelExtensions.h"
#include "aurivox/shared/download/DownloadConfig.h"
#include "aurivox/shared/download/ModelHub.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using platform::coreml::MLFeatureValue;
using platform::coreml::MLMultiArrayDataType;

const AppLogger& logger() {
    static const AppLogger instance(LogCategory::offlineSortformerModels);
    return instance;
}

}  // namespace

// Takes a model that is already loaded; the duration is stored for the caller and not measured
// here. The optimizer is built in the initialiser list because the body needs it for both arrays.
OfflineSortformerModels::OfflineSortformerModels(OfflineSortformerConfig config, std::shared_ptr<MLModel> main,
                                                 double compilationDuration)
    : mainModel(std::move(main)),
      compilationDuration(compilationDuration),
      config(config),
      memoryOptimizer(std::make_shared<ANEMemoryOptimizer>()) {
    // Shape [1, 128, 3072] is batch, band, frame. The aligned array may space its rows wider than
    // 3,072 values, which is why runOffline asks for the strides and does not compute offsets from
    // the shape.
    melArray = memoryOptimizer->createAlignedArray(
        {1, OfflineSortformerConfig::melFeatures, OfflineSortformerConfig::windowMelFrames()},
        MLMultiArrayDataType::float32);
    melLengthArray = memoryOptimizer->createAlignedArray({1}, MLMultiArrayDataType::int32);
}

OfflineSortformerModels OfflineSortformerModels::load(const OfflineSortformerConfig& config, const fs::path& modelPath,
                                                      MLComputeUnits computeUnits) {
    // The clock starts before a possible compile step, so the stored duration covers compiling as
    // well as loading.
    const auto start = std::chrono::steady_clock::now();
    platform::coreml::MLModelConfiguration configuration;
    configuration.computeUnits = computeUnits;
    const std::shared_ptr<MLModel> model = modelPath.extension() == ".mlmodelc"
                                               ? MLModel::load(modelPath, configuration)
                                               : loadCompiledPackage(modelPath, configuration);
    logger().info("Loaded offline Sortformer model in " + detail::fixedDecimals(detail::secondsSince(start), 2) +
                  "s (computeUnits=" + std::to_string(static_cast<int>(computeUnits)) + ")");
    return OfflineSortformerModels(config, model, detail::secondsSince(start));
}

OfflineSortformerModels OfflineSortformerModels::loadFromHuggingFace(const OfflineSortformerConfig& config,
                                                                     const std::optional<fs::path>& cacheDirectory,
                                                                     MLComputeUnits computeUnits,
                                                                     const DownloadProgress::Handler& progressHandler,
                                                                     std::stop_token stop) {
    const auto start = std::chrono::steady_clock::now();
    const fs::path directory = cacheDirectory ? *cacheDirectory : MLModelConfigurationUtils::defaultModelsDirectory();
    const std::string bundle = ModelNames::Sortformer::offlineBundle(config.precision);
    logger().info("Downloading offline Sortformer model: " + bundle + "...");
    // The bundle name is the one model requested and also the key under which it is looked up in
    // the returned map.
    const auto models = ModelHub::loadModels(Repo::sortformer, {bundle}, directory, computeUnits, bundle,
                                             DownloadConfig::defaultConfig(), progressHandler, stop);
    const auto found = models.find(bundle);
    // A missing entry and a null model are treated alike, so the constructor is not reached
    // without a model on this path.
    if (found == models.end() || !found->second)
        throw SortformerError::modelLoadFailed("Failed to load offline Sortformer model from HuggingFace");
    const double elapsed = detail::secondsSince(start);
    logger().info("Offline Sortformer model loaded from HuggingFace in " + detail::fixedDecimals(elapsed, 2) + "s");
    // Here the duration also includes the time spent in the hub call, downloads included.
    return OfflineSortformerModels(config, found->second, elapsed);
}

std::vector<float> OfflineSortformerModels::runOffline(std::span<const float> melTimeMajor,
                                                       std::int64_t validMelFrames) const {
    constexpr std::int64_t bands = OfflineSortformerConfig::melFeatures;
    constexpr std::int64_t window = OfflineSortformerConfig::windowMelFrames();
    // Clamping keeps both loops below inside the array: 5,000 valid frames become 3,072 and a
    // negative count becomes 0, which gives an all-zero window of length 0.
    const std::int64_t frames = std::clamp<std::int64_t>(validMelFrames, 0, window);
    // Band b of frame t at [0, b, t], following the array's own strides.
    const auto& strides = melArray->strides();
    auto* mel = static_cast<float*>(melArray->dataPointer());
    for (std::int64_t b = 0; b < bands; ++b) {
        // strides[1] is the step from one band to the next and strides[2] the step from one frame
        // to the next, both counted in floats.
        float* row = mel + b * strides[1];
        for (std::int64_t t = 0; t < frames; ++t) {
            // The input is frame-major and the array band-major, so this transposes: band 5 of
            // frame 2 is read from 2 * 128 + 5 = 261. Values past the end of the span read as
            // zero.
            const auto at = static_cast<std::size_t>(t * bands + b);
            row[t * strides[2]] = at < melTimeMajor.size() ? melTimeMajor[at] : 0.0f;
        }
        // Clears what a longer earlier window left in the reused array.
        for (std::int64_t t = frames; t < window; ++t) row[t * strides[2]] = 0.0f;
    }
    // The model gets the clamped count, so the length matches the frames that were really written.
    static_cast<std::int32_t*>(melLengthArray->dataPointer())[0] = static_cast<std::int32_t>(frames);

    const platform::coreml::MLDictionaryFeatureProvider inputs(
        {{"mel", MLFeatureValue(melArray)}, {"mel_length", MLFeatureValue(melLengthArray)}});
    const auto outputs = mainModel->prediction(inputs);
    auto predictions = detail::outputFloats(*outputs, "speaker_preds");
    if (!predictions) throw SortformerError::inferenceFailed("Missing speaker_preds");
    return std::move(*predictions);
}

}  // namespace aurivox
