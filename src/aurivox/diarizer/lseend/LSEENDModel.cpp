/*
 * Gets a compiled model bundle from the cache or the hub, opens it and runs it one chunk at a
 * time. loadFromHuggingFace settles on a local path and passes it to open, whose constructor loads
 * the model and then reads the record that predict takes its sizes from. predict lets the model
 * write into the arrays of the caller's input, then copies out the rows after the warm-up as a
 * dense block. The model and its record stay fixed after construction, and the lock covers a whole
 * prediction including that copy.
 */
#include "aurivox/diarizer/lseend/LSEENDModel.h"

#include <algorithm>

#include "aurivox/diarizer/lseend/LSEENDError.h"
#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/shared/MLModelConfigurationUtils.h"
#include "aurivox/shared/download/DownloadConfig.h"
#include "aurivox/shared/download/ModelCache.h"
#include "aurivox/shared/download/ModelHub.h"
#include "platform/accelerate/vDSP.h"
#include "platform/coreml/MLModelConfiguration.h"

namespace aurivox {

namespace {

using platform::coreml::MLComputeUnits;
using platform::coreml::MLModel;

// A function-local static is built on first use, and C++ makes that initialisation thread-safe.
const AppLogger& logger() {
    static const AppLogger shared(LogCategory::lseendModel);
    return shared;
}

std::shared_ptr<MLModel> openModel(const std::filesystem::path& url, MLComputeUnits computeUnits) {
    platform::coreml::MLModelConfiguration configuration;
    configuration.computeUnits = computeUnits;
    return MLModel::load(url, configuration);
}

LSEENDMetadata readMetadata(const MLModel& model) {
    const auto& creatorDefined = model.modelDescription().metadata.creatorDefined;
    const auto config = creatorDefined.find("config");
    if (config == creatorDefined.end()) {
        throw LSEENDError::initializationFailed("No `config` found in model metadata");
    }
    // Decoding checks the fields one by one; validate() adds the rules that span several of them,
    // such as the element count of each array, before anything is sized from the record.
    LSEENDMetadata metadata = LSEENDMetadata::decode(config->second);
    metadata.validate();
    return metadata;
}

// A compiled bundle is there when the file the runtime loads is: a folder left empty by an
// earlier download that found nothing does not count.
bool bundlePresent(const std::filesystem::path& bundle) {
    return std::filesystem::exists(bundle / ModelCache::compiledModelRequiredFile);
}

// Strides of 1, 16 and 1 come out as "[1, 16, 1]".
std::string bracketed(const std::vector<std::int64_t>& values) {
    std::string text = "[";
    for (std::size_t i = 0; i < values.size(); ++i) text += (i ? ", " : "") + std::to_string(values[i]);
    return text + "]";
}

}  // namespace

// metadata_ is read through model_, so model_ has to stay declared before it: members are
// initialised in declaration order.
LSEENDModel::LSEENDModel(const std::filesystem::path& modelURL, MLComputeUnits computeUnits)
    : model_(openModel(modelURL, computeUnits)), metadata_(readMetadata(*model_)) {}

std::shared_ptr<LSEENDModel> LSEENDModel::open(const std::filesystem::path& modelURL, MLComputeUnits computeUnits) {
    return std::make_shared<LSEENDModel>(modelURL, computeUnits);
}

std::string LSEENDModel::relativeModelPath(ModelNames::LSEEND::Variant variant,
                                           ModelNames::LSEEND::StepSize stepSize) {
    const std::string fileName = variant.fileName(stepSize);
    const auto subPath = variant.repo().subPath();
    return subPath ? std::string(*subPath) + "/" + fileName : fileName;
}

std::shared_ptr<LSEENDModel> LSEENDModel::loadFromHuggingFace(ModelNames::LSEEND::Variant variant,
                                                              ModelNames::LSEEND::StepSize stepSize,
                                                              const std::optional<std::filesystem::path>& cacheDirectory,
                                                              MLComputeUnits computeUnits,
                                                              const DownloadProgress::Handler& progressHandler,
                                                              std::stop_token stop) {
    const std::filesystem::path base = cacheDirectory ? *cacheDirectory : MLModelConfigurationUtils::defaultModelsDirectory();
    std::filesystem::create_directories(base);
    const Repo repo = variant.repo();
    const std::filesystem::path repoFolder = base / repo.folderName();
    const std::string relative = relativeModelPath(variant, stepSize);
    // The same relative path names the bundle in the repository and below the local folder, so
    // what is downloaded lands where the next check and later runs look for it.
    const std::filesystem::path modelURL = repoFolder / relative;

    if (!bundlePresent(modelURL)) {
        logger().info("Models not found in cache at " + modelURL.string() + "; downloading " + relative + "\u2026");
        ModelHub::download(repo, relative, repoFolder, DownloadConfig::defaultConfig(), progressHandler, {},
                           std::nullopt, std::move(stop));
    }
    // A download can return without an error and still leave no bundle, so presence is tested
    // again; this gives a message with both paths instead of a load error.
    if (!bundlePresent(modelURL)) {
        throw LSEENDError::initializationFailed("HF download completed but mlmodelc missing at " + modelURL.string() +
                                                ". Expected HF path: " + relative);
    }
    return open(modelURL, computeUnits);
}

std::vector<float> LSEENDModel::predict(LSEENDInput& input) const {
    // Held until the result is copied, because the probabilities sit in the input's shared array,
    // which another prediction on the same input would overwrite.
    std::lock_guard guard(lock_);
    model_->prediction(input, input.predictionOptions());

    const std::int64_t chunk = metadata_.chunkSize;
    const std::int64_t speakers = metadata_.maxSpeakers;
    // Keeps the row arithmetic inside the array: with a chunk of 10, a warm-up count of 12 becomes
    // 10 and leaves no rows, and a negative count becomes 0.
    const std::int64_t warmup = std::clamp<std::int64_t>(input.warmupFrames(), 0, chunk);
    const std::int64_t rows = chunk - warmup;
    // The prediction has already run here, so an all-warm-up chunk returns nothing but still
    // advances the state.
    if (rows < 1 || speakers < 1) return {};

    const auto& probs = *input.outputProbs();
    const auto& strides = probs.strides();
    // The copy below takes a stride between rows but none between neighbouring elements, so the
    // speakers of a row must lie side by side.
    if (strides.back() != 1) {
        throw LSEENDError::inferenceFailed("Probs innermost stride must be 1. CoreML model produced strides: " +
                                           bracketed(strides) + ".");
    }
    // The distance in floats from one output frame to the next, which padding can make larger than
    // the speaker count. With 10 speakers, a row stride of 16, a chunk of 10 and 3 warm-up rows,
    // copying starts at float 48 and takes 7 rows of 10, giving 70 floats without the 6 padding
    // floats of each row.
    const std::int64_t rowStride = strides[1];
    std::vector<float> result(static_cast<std::size_t>(rows * speakers));
    const float* first = static_cast<const float*>(probs.dataPointer()) + warmup * rowStride;
    // The arguments after the pointers are columns, rows, source row stride and destination row
    // stride; the last equals the column count, which makes the result dense.
    platform::accelerate::vDSP::mmov(first, result.data(), static_cast<std::size_t>(speakers),
                                     static_cast<std::size_t>(rows), static_cast<std::size_t>(rowStride),
                                     static_cast<std::size_t>(speakers));
    return result;
}

}  // namespace aurivox
