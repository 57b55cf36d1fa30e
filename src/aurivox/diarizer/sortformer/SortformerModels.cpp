/*
 * Builds a ready-to-run model set and performs single inferences with it. Both loaders settle the
 * compute units, obtain a model, time the work and finish in the constructor, which allocates the
 * input arrays once from the configuration's sizes. An inference overwrites those arrays, runs the
 * model and picks its outputs by name, trying alternative names before it throws. Although the
 * inference method is const, it writes to arrays that copies of the object share, so calls must
 * not overlap.
 */
#include "aurivox/diarizer/sortformer/SortformerModels.h"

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
#include "aurivox/shared/StringUtils.h"
#include "aurivox/shared/SystemInfo.h"
#include "aurivox/shared/download/DownloadConfig.h"
#include "aurivox/shared/download/ModelHub.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using platform::coreml::MLComputeUnits;
using platform::coreml::MLFeatureValue;
using platform::coreml::MLModelConfiguration;
using platform::coreml::MLMultiArrayDataType;

// The function-local static is built on first use, once even when several threads get here
// together.
const AppLogger& logger() {
    static const AppLogger instance(LogCategory::sortformerModels);
    return instance;
}

std::string variantCaseName(ModelNames::Sortformer::Variant variant) {
    using V = ModelNames::Sortformer::Variant;
    // There is no default label, so a compiler can point out an enumerator that has no case. The
    // last variant breaks out to the final return, which gives the function a value on every path.
    switch (variant) {
        case V::fastV2: return "fastV2";
        case V::fastV2_1: return "fastV2_1";
        case V::balancedV2: return "balancedV2";
        case V::balancedV2_1: return "balancedV2_1";
        case V::highContextV2: return "highContextV2";
        case V::highContextV2_1: return "highContextV2_1";
        case V::efficientV2_1: break;
    }
    return "efficientV2_1";
}

// Writes element 0 through a raw pointer, so the array must hold 32-bit integers and have at least
// one element. The length is narrowed from 64 bits and has to fit.
void storeLength(platform::coreml::MLMultiArray& array, std::int64_t length) {
    static_cast<std::int32_t*>(array.dataPointer())[0] = static_cast<std::int32_t>(length);
}

// An explicit choice wins outright: the recommendation is then not computed, so memory is not
// queried and no low-memory warning is logged.
MLComputeUnits chosenUnits(const SortformerConfig& config, std::optional<MLComputeUnits> computeUnits) {
    return computeUnits ? *computeUnits : SortformerModels::recommendedComputeUnits(config);
}

}  // namespace

// The allocator is created in the initializer list because the body needs it for every array. The
// shapes are fixed here: an inference does not look at the configuration again, so a different
// chunk, FIFO or cache size needs a new object.
SortformerModels::SortformerModels(const SortformerConfig& config, std::shared_ptr<MLModel> main,
                                   double compilationDuration)
    : mainModel(std::move(main)),
      compilationDuration(compilationDuration),
      memoryOptimizer(std::make_shared<ANEMemoryOptimizer>()) {
    const std::int64_t dims = config.preEncoderDims;
    // The chunk holds mel features, while the FIFO and the cache hold frames that have already
    // been through the pre-encoder. That is why the last dimension differs.
    chunkArray = memoryOptimizer->createAlignedArray({1, config.chunkMelFrames(), config.melFeatures.get()},
                                                     MLMultiArrayDataType::float32);
    fifoArray = memoryOptimizer->createAlignedArray({1, config.fifoLen, dims}, MLMultiArrayDataType::float32);
    spkcacheArray = memoryOptimizer->createAlignedArray({1, config.spkcacheLen, dims}, MLMultiArrayDataType::float32);
    chunkLengthArray = memoryOptimizer->createAlignedArray({1}, MLMultiArrayDataType::int32);
    fifoLengthArray = memoryOptimizer->createAlignedArray({1}, MLMultiArrayDataType::int32);
    spkcacheLengthArray = memoryOptimizer->createAlignedArray({1}, MLMultiArrayDataType::int32);
}

MLComputeUnits SortformerModels::recommendedComputeUnits(const SortformerConfig& config) {
    return recommendedComputeUnits(config, [] { return SystemInfo::physicalMemoryBytes(); });
}

// Taking the memory size as a callable lets a caller supply its own figure. It is called just for
// high-context fp16 models; other configurations return without asking.
MLComputeUnits SortformerModels::recommendedComputeUnits(const SortformerConfig& config,
                                                         const PhysicalMemorySource& physicalMemory) {
    using V = ModelNames::Sortformer::Variant;
    const auto& variant = config.modelVariant.get();
    const bool highContext = variant && (*variant == V::highContextV2 || *variant == V::highContextV2_1);
    if (highContext && config.precision == ModelNames::Sortformer::ModelPrecision::fp16) {
        // Dividing by 2^30 gives GiB. 6442450944 bytes become 6.0 and select the CPU; 8589934592
        // bytes become exactly 8.0, which is not below the limit, and keep all units. A machine
        // that reports slightly under 8 GiB takes the CPU branch.
        const double gib = static_cast<double>(physicalMemory()) / static_cast<double>(std::uint64_t{1} << 30);
        if (gib < 8) {
            logger().warning("Loading large fp16 " + variantCaseName(*variant) + " head on a " + detail::fixedDecimals(gib, 1) +
                             "GB device with .cpuOnly. Use SortformerConfig.precision = .palettized for a smaller "
                             "~330MB build, or pass computeUnits explicitly to override.");
            return MLComputeUnits::cpuOnly;
        }
    }
    return MLComputeUnits::all;
}

SortformerModels SortformerModels::load(const SortformerConfig& config, const fs::path& mainModelPath,
                                        std::optional<MLComputeUnits> computeUnits) {
    logger().info("Loading Sortformer models from local paths (combined pipeline mode)");
    // A steady clock keeps the measured duration independent of changes to the system time.
    const auto start = std::chrono::steady_clock::now();
    logger().info("Compiling main model...");
    MLModelConfiguration configuration;
    configuration.computeUnits = chosenUnits(config, computeUnits);
    std::shared_ptr<MLModel> model = loadCompiledPackage(mainModelPath, configuration);
    logger().info("Loaded main Sortformer model (computeUnits=" +
                  std::to_string(static_cast<int>(configuration.computeUnits)) + ")");
    // Taken before the constructor runs, so the stored duration covers compiling and loading but
    // not the allocation of the input arrays.
    const double elapsed = detail::secondsSince(start);
    logger().info("Models loaded in " + detail::fixedDecimals(elapsed, 2) + "s");
    return SortformerModels(config, std::move(model), elapsed);
}

SortformerModels SortformerModels::loadFromHuggingFace(const SortformerConfig& config,
                                                       const std::optional<fs::path>& cacheDirectory,
                                                       std::optional<MLComputeUnits> computeUnits,
                                                       const DownloadProgress::Handler& progressHandler,
                                                       std::stop_token stop) {
    logger().info("Loading Sortformer models from HuggingFace...");
    const auto start = std::chrono::steady_clock::now();
    const fs::path directory = cacheDirectory ? *cacheDirectory : MLModelConfigurationUtils::defaultModelsDirectory();
    const auto bundle = ModelNames::Sortformer::bundle(config);
    if (!bundle) throw SortformerError::modelLoadFailed("Unsupported Sortformer configuration");
    logger().info("Downloading Sortformer models from HuggingFace from bundle: " + *bundle + "...");
    const MLComputeUnits units = chosenUnits(config, computeUnits);
    // The bundle name is both the model requested and the key of the returned map, so the lookup
    // below must use the same string.
    const auto models = ModelHub::loadModels(Repo::sortformer, {*bundle}, directory, units, *bundle,
                                             DownloadConfig::defaultConfig(), progressHandler, stop);
    const auto found = models.find(*bundle);
    // A missing entry and a null model are treated alike, so the constructor receives a usable
    // pointer from this path.
    if (found == models.end() || !found->second)
        throw SortformerError::modelLoadFailed("Failed to load Sortformer models from HuggingFace");
    // The duration spans the whole hub call, so time spent downloading ends up in
    // compilationDuration too.
    const double elapsed = detail::secondsSince(start);
    logger().info("Sortformer models loaded from HuggingFace in " + detail::fixedDecimals(elapsed, 2) + "s");
    return SortformerModels(config, found->second, elapsed);
}

std::optional<SortformerModels::EmbeddedConfig> SortformerModels::embeddedConfig() const {
    if (!mainModel) return std::nullopt;
    const auto& metadata = mainModel->modelDescription().metadata.creatorDefined;
    // Yields nothing for an absent key as well as for text that does not parse, so one test below
    // covers both cases.
    const auto value = [&](const char* key) -> std::optional<std::int64_t> {
        const auto found = metadata.find(key);
        if (found == metadata.end()) return std::nullopt;
        return StringUtils::decimalInteger(found->second);
    };
    const auto chunkLen = value("chunk_len");
    const auto left = value("chunk_left_context");
    const auto right = value("chunk_right_context");
    const auto fifoLen = value("fifo_len");
    const auto spkcacheLen = value("spkcache_len");
    if (!chunkLen || !left || !right || !fifoLen || !spkcacheLen) return std::nullopt;
    // The initializers follow the declaration order of the fields. All five have the same type, so
    // swapping two would still compile and silently mix up the values.
    return EmbeddedConfig{*chunkLen, *left, *right, *fifoLen, *spkcacheLen};
}

SortformerModels::MainModelOutput SortformerModels::runMainModel(std::span<const float> chunk,
                                                                 std::int64_t chunkLength,
                                                                 std::span<const float> spkcache,
                                                                 std::int64_t spkcacheLength,
                                                                 std::span<const float> fifo, std::int64_t fifoLength,
                                                                 const SortformerConfig& /*config*/) const {
    // The arrays keep their contents between calls, so the part behind a shorter list must be
    // cleared. After a list of 100 values, one of 60 would otherwise leave 40 old values in the
    // input.
    memoryOptimizer->optimizedCopy(chunk, *chunkArray, 0, true);
    memoryOptimizer->optimizedCopy(fifo, *fifoArray, 0, true);
    memoryOptimizer->optimizedCopy(spkcache, *spkcacheArray, 0, true);
    // The lengths are stored as given and not checked against the lists; the caller must keep them
    // in agreement with the frames it passes.
    storeLength(*chunkLengthArray, chunkLength);
    storeLength(*fifoLengthArray, fifoLength);
    storeLength(*spkcacheLengthArray, spkcacheLength);

    // The keys are the model's input names and must match them exactly. The length arrays have to
    // be filled before the prediction, since they are passed along with the data.
    const platform::coreml::MLDictionaryFeatureProvider inputs({
        {"chunk", MLFeatureValue(chunkArray)},
        {"chunk_lengths", MLFeatureValue(chunkLengthArray)},
        {"spkcache", MLFeatureValue(spkcacheArray)},
        {"spkcache_lengths", MLFeatureValue(spkcacheLengthArray)},
        {"fifo", MLFeatureValue(fifoArray)},
        {"fifo_lengths", MLFeatureValue(fifoLengthArray)},
    });
    const auto outputs = mainModel->prediction(inputs);

    MainModelOutput result;
    auto predictions = detail::outputFloats(*outputs, "speaker_preds_out");
    if (!predictions) predictions = detail::outputFloats(*outputs, "speaker_preds");
    if (!predictions) throw SortformerError::inferenceFailed("Missing speaker_preds or speaker_preds_out");
    result.predictions = std::move(*predictions);

    auto lengths = detail::outputInts(*outputs, "chunk_pre_encoder_lengths_out");
    // An empty array counts as missing, because front() below needs at least one element.
    if (!lengths || lengths->empty()) lengths = detail::outputInts(*outputs, "chunk_pre_encoder_lengths");
    if (!lengths || lengths->empty())
        throw SortformerError::inferenceFailed("Missing chunk_pre_encoder_lengths or chunk_pre_encoder_lengths_out");
    result.chunkLength = lengths->front();

    auto embeddings = detail::outputFloats(*outputs, "chunk_pre_encoder_embs_out");
    if (!embeddings) embeddings = detail::outputFloats(*outputs, "chunk_pre_encoder_embs");
    // Embeddings get a third attempt: when neither name yields values with the default element
    // type, the "_out" name is read again as 16-bit floats. The name without the suffix is not
    // retried that way.
    if (!embeddings)
        embeddings = detail::outputFloats(*outputs, "chunk_pre_encoder_embs_out", MLMultiArrayDataType::float16);
    if (!embeddings) throw SortformerError::inferenceFailed("Missing chunk_pre_encoder_embs_out");
    result.chunkEmbeddings = std::move(*embeddings);
    return result;
}

}  // namespace aurivox
