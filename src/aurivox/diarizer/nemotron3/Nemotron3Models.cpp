/*
 * Fetches, loads and runs the diarizer's network. Loading compares the cached folder's version
 * marker, downloads what is absent, and then allocates the input arrays, output backings and
 * prediction options that later predictions reuse. A prediction hands chunk, speaker cache and
 * FIFO to the network separately (run), or projects the chunk itself and packs the three into one
 * sequence (runSplit). Both go through predictTimed and return dense copies. Since the arrays are
 * overwritten by the next prediction and reached through shared pointers, an instance and its
 * copies must not predict at the same time.
 */
#include "aurivox/diarizer/nemotron3/Nemotron3Models.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <utility>

#include "aurivox/shared/MLModelConfigurationUtils.h"
#include "aurivox/Repo.h"
#include "aurivox/diarizer/nemotron3/Nemotron3Error.h"
#include "aurivox/modelnames/Nemotron3.h"
#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/shared/download/DownloadConfig.h"
#include "platform/accelerate/BLAS.h"
#include "platform/coreml/Float16.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"
#include "platform/foundation/FileIO.h"

namespace aurivox {

namespace {

namespace fs = std::filesystem;
namespace names = ModelNames::Nemotron3;
using platform::coreml::MLFeatureValue;
using platform::coreml::MLModel;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using Clock = std::chrono::steady_clock;

constexpr std::size_t projectionRows = 1024;
// With 512 columns this is 1024 * 512 * 4 = 2097152 bytes, the exact file size that load demands.
constexpr std::size_t projectionBytes = projectionRows * Nemotron3Config::preEncoderDims * sizeof(float);
// Written for the packed rows past the valid ones. The value lies inside the half-precision range
// (lowest finite value -65504), so converting it to float16 does not produce an infinity.
constexpr float paddingBias = -30000.0f;

// Built on first use, so it does not depend on the initialisation order of globals in other
// sources.
const AppLogger& logger() {
    static const AppLogger instance(LogCategory::nemotron3Models);
    return instance;
}

double nemotron3ModelsSecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The marker is written with a trailing newline, which has to go before it is compared with the
// version. Blank text gives an empty string.
std::string trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t\n\r\v\f";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(blanks);
    return std::string(text.substr(first, last - first + 1));
}

// The whole file, or none when it cannot be read.
std::optional<std::string> readable(const fs::path& path) {
    try {
        return platform::foundation::FileIO::readIfExists(path);
    } catch (const std::exception&) {
        // A failed read thus looks like an absent file: discardStaleCache sees no marker, and load
        // reports the asset as missing.
        return std::nullopt;
    }
}

// The caller must make sure that bytes holds at least count * 4 bytes, as nothing is checked here;
// both callers derive or compare the size first.
std::vector<float> floatsOf(const std::string& bytes, std::size_t count) {
    std::vector<float> values(count);
    std::memcpy(values.data(), bytes.data(), count * sizeof(float));  // little-endian, as stored
    return values;
}

// Copies `rows` rows of `width` floats into a float32 array's storage from logical row
// `firstRow` on, honouring the array's row stride (its last two dimensions are rows x width).
void writeRows(MLMultiArray& array, std::int64_t firstRow, const float* rows, std::int64_t count, std::int64_t width) {
    const auto& strides = array.strides();
    // Strides count elements, not bytes. If rows of 512 floats are padded to 528, row 2 starts at
    // float 1056, and a single copy of all rows would land in the padding.
    const std::int64_t rowStride = strides.size() >= 2 ? strides[strides.size() - 2] : width;
    auto* base = static_cast<float*>(array.dataPointer());
    for (std::int64_t r = 0; r < count; ++r)
        std::memcpy(base + (firstRow + r) * rowStride, rows + r * width, static_cast<std::size_t>(width) * sizeof(float));
}

// Zeroes the values of each row but leaves the padding between rows alone. A count of zero touches
// nothing.
void clearRows(MLMultiArray& array, std::int64_t firstRow, std::int64_t count, std::int64_t width) {
    const auto& strides = array.strides();
    const std::int64_t rowStride = strides.size() >= 2 ? strides[strides.size() - 2] : width;
    auto* base = static_cast<float*>(array.dataPointer());
    for (std::int64_t r = 0; r < count; ++r)
        std::memset(base + (firstRow + r) * rowStride, 0, static_cast<std::size_t>(width) * sizeof(float));
}

}  // namespace

// Decides whether the cached folder survives. An absent folder or a matching marker needs no
// action; any other folder is removed whole, assets included, unless the hub is offline. keptStale
// tells the caller that old files stayed, so that it does not mark them as current.
void Nemotron3Models::discardStaleCache(const fs::path& repository, bool& keptStale) {
    keptStale = false;
    std::error_code ec;
    if (!fs::exists(repository, ec)) return;
    const auto marker = readable(repository / names::weightsVersionFile);
    const std::string version = marker ? trimmed(*marker) : std::string();
    // An absent marker is never a match, so a folder without one is treated as stale too.
    if (marker && version == names::weightsVersion) return;
    const std::string found = marker ? version : "an earlier release";
    if (ModelHub::offlineMode()) {
        // Nothing could be fetched in its place: work with what is there.
        logger().warning("Cached Nemotron 3 models are from " + found + ", not " + std::string(names::weightsVersion) +
                         "; keeping them while the model hub is offline.");
        keptStale = true;
        return;
    }
    logger().info("Cached Nemotron 3 models are from " + found + "; replacing with " +
                  std::string(names::weightsVersion) + ".");
    // The throwing overload is needed: if the load went on with old files still there, the
    // presence checks in loadFromHuggingFace would accept them and the new marker would be written
    // over them.
    fs::remove_all(repository);  // a failure is thrown
}

// Brings the folder up to date and loads from it. The order matters: stale files go before
// anything is tested for presence, and the marker is written after the downloads. A first download
// that throws therefore leaves a folder without a marker, which the next online load removes and
// fetches again.
Nemotron3Models Nemotron3Models::loadFromHuggingFace(const Nemotron3Config& config,
                                                     const std::optional<fs::path>& cacheDirectory,
                                                     platform::coreml::MLComputeUnits computeUnits,
                                                     const DownloadProgress::Handler& progressHandler,
                                                     const ModelHub::SessionConfiguration& session, std::stop_token stop,
                                                     const MarkerWriter& writeMarker) {
    const Repo repo = Repo::nemotron3Diarization;
    const fs::path modelsDirectory = cacheDirectory ? *cacheDirectory : MLModelConfigurationUtils::defaultModelsDirectory();
    const fs::path repository = modelsDirectory / repo.folderName();
    const std::string subpath = config.hubSubdirectory() + "/" + config.modelFileName;
    const fs::path modelURL = repository / config.hubSubdirectory() / config.modelFileName;

    bool keptStale = false;
    discardStaleCache(repository, keptStale);

    // These assets lie at the root of the repository folder, not in the model's subdirectory, and
    // are therefore checked and fetched apart from the model. The projection matrix is needed only
    // by runSplit.
    std::set<std::string> required{std::string(names::silenceEmbeddingFile)};
    if (config.splitGraph) required.insert(std::string(names::preEncodeProjectionFile));

    std::error_code ec;
    // A compiled bundle counts as present when its network is there.
    if (!fs::exists(modelURL / "model.onnx", ec)) {
        logger().info("Downloading " + subpath + " from " + std::string(repo.rawValue()) + "...");
        ModelHub::download(repo, subpath, repository, DownloadConfig::defaultConfig(), progressHandler, {}, session, stop);
    }
    // An error from exists counts as absent, which costs a download rather than a failed load.
    std::set<std::string> missing;
    for (const auto& file : required) {
        if (!fs::exists(repository / file, ec)) missing.insert(file);
    }
    if (!missing.empty()) {
        ModelHub::download(
            repo, "", repository, DownloadConfig::defaultConfig(), {},
            [&missing](const std::string& path) { return !missing.contains(path); }, session, stop);
    }

    // A folder kept stale while offline keeps no marker, so the next load online replaces it.
    if (!keptStale) {
        const fs::path markerPath = repository / names::weightsVersionFile;
        const std::string text = std::string(names::weightsVersion) + "\n";
        // A failed write is logged and not passed on, because loading does not read the marker;
        // its absence just makes the next online load replace the folder.
        try {
            if (writeMarker)
                writeMarker(markerPath, text);
            else
                platform::foundation::FileIO::writeAtomically(markerPath, text);
        } catch (const std::exception& error) {
            logger().warning("Could not write the Nemotron 3 weights marker " + markerPath.string() + ": " +
                             error.what() + "; the folder will be downloaded again next time.");
        }
    }
    // The model comes from the subdirectory and the assets from the root, hence the overload with
    // two paths.
    return load(config, modelURL, repository, computeUnits);
}

// For a flat folder that holds the model and its assets side by side. It neither downloads nor
// looks at the version marker.
Nemotron3Models Nemotron3Models::load(const Nemotron3Config& config, const fs::path& directory,
                                      platform::coreml::MLComputeUnits computeUnits) {
    return load(config, directory / config.modelFileName, directory, computeUnits);
}

// Loads the model first, then the silence embedding, then the projection in split mode. An absent
// model or a missing or wrongly sized asset throws modelLoadFailed before any array is allocated;
// exceptions from MLModel itself pass through unchanged.
Nemotron3Models Nemotron3Models::load(const Nemotron3Config& config, const fs::path& modelURL,
                                      const fs::path& assetsDirectory, platform::coreml::MLComputeUnits computeUnits) {
    const auto start = Clock::now();
    platform::coreml::MLModelConfiguration configuration;
    configuration.computeUnits = computeUnits;

    std::shared_ptr<MLModel> model;
    std::error_code ec;
    if (fs::exists(modelURL, ec)) {
        model = MLModel::load(modelURL, configuration);
    } else {
        // The fallback is the same stem with another extension: a name ending in .mlmodelc is
        // looked for again with .mlpackage.
        fs::path package = modelURL;
        package.replace_extension("mlpackage");
        if (!fs::exists(package, ec))
            throw Nemotron3Error::modelLoadFailed("Neither " + config.modelFileName + " nor its .mlpackage found at " +
                                                  modelURL.parent_path().string());
        // Compiled afresh on every load; the compiled copy is not kept.
        const fs::path compiled = MLModel::compileModel(package);
        // The exception is held back so that the compiled copy is removed after a failed load as
        // well as after a good one.
        std::exception_ptr failure;
        try {
            model = MLModel::load(compiled, configuration);
        } catch (...) {
            failure = std::current_exception();
        }
        // Removes the parent too, which relies on compileModel putting its result in a folder of
        // its own. The error code overload keeps a cleanup problem from hiding the load failure
        // rethrown below.
        fs::remove_all(compiled.parent_path(), ec);
        if (failure) std::rethrow_exception(failure);
    }

    const fs::path silencePath = assetsDirectory / names::silenceEmbeddingFile;
    const auto silence = readable(silencePath);
    if (!silence)
        throw Nemotron3Error::modelLoadFailed("Missing " + std::string(names::silenceEmbeddingFile) + " in " +
                                              assetsDirectory.string());
    // The file has no header, so its size alone gives the count: 2048 bytes are 512 floats.
    const std::size_t count = silence->size() / sizeof(float);
    if (count != static_cast<std::size_t>(config.preEncoderDims))
        throw Nemotron3Error::modelLoadFailed(std::string(names::silenceEmbeddingFile) + " has " + std::to_string(count) +
                                              " floats, expected " + std::to_string(config.preEncoderDims));
    std::vector<float> silenceEmbedding = floatsOf(*silence, count);

    std::optional<std::vector<float>> projection;
    if (config.splitGraph) {
        // The exact size matters because runSplit gives this matrix to sgemm, which reads all of
        // it without knowing where the buffer ends.
        const auto bytes = readable(assetsDirectory / names::preEncodeProjectionFile);
        if (!bytes || bytes->size() != projectionBytes)
            throw Nemotron3Error::modelLoadFailed("Split-graph mode requires " +
                                                  std::string(names::preEncodeProjectionFile) +
                                                  " ([1024,512] fp32) in " + assetsDirectory.string());
        projection = floatsOf(*bytes, projectionBytes / sizeof(float));
    }

    // Covers everything since start, asset reading included; this is the value kept as
    // compilationDuration_.
    const double elapsed = nemotron3ModelsSecondsSince(start);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", elapsed);
    logger().info(std::string("Loaded Nemotron 3 diarization model in ") + seconds + "s");
    return Nemotron3Models(config, std::move(model), std::move(silenceEmbedding), std::move(projection), elapsed);
}

// Allocates everything a prediction needs once, at the largest size the configuration allows.
// Shorter content is later described by the length arrays, or in split mode by the bias and the
// mask, so the shapes stay fixed.
Nemotron3Models::Nemotron3Models(const Nemotron3Config& config, std::shared_ptr<MLModel> model,
                                 std::vector<float> silenceEmbedding,
                                 std::optional<std::vector<float>> preEncodeProjection, double compilationDuration)
    : model_(std::move(model)),
      silenceEmbedding_(std::move(silenceEmbedding)),
      preEncodeProjection_(std::move(preEncodeProjection)),
      compilationDuration_(compilationDuration),
      memoryOptimizer_(std::make_shared<ANEMemoryOptimizer>()) {
    const std::int64_t melFrames = config.chunkMelFrames();
    const std::int64_t dims = config.preEncoderDims;
    const std::int64_t packed = config.packedFrames();
    auto& optimizer = *memoryOptimizer_;
    chunkArray_ = optimizer.createAlignedArray({1, melFrames, config.melFeatures}, MLMultiArrayDataType::float32);
    chunkLengthArray_ = optimizer.createAlignedArray({1}, MLMultiArrayDataType::int32);
    spkcacheArray_ = optimizer.createAlignedArray({1, config.spkcacheLen, dims}, MLMultiArrayDataType::float32);
    spkcacheLengthArray_ = optimizer.createAlignedArray({1}, MLMultiArrayDataType::int32);
    fifoArray_ = optimizer.createAlignedArray({1, config.fifoLen, dims}, MLMultiArrayDataType::float32);
    fifoLengthArray_ = optimizer.createAlignedArray({1}, MLMultiArrayDataType::int32);
    if (config.splitGraph) {
        // Left null otherwise; runSplit takes their presence as the sign of a split configuration.
        packedArray_ = optimizer.createAlignedArray({1, packed, dims}, MLMultiArrayDataType::float32);
        attnBiasArray_ = MLMultiArray::make({1, 1, 1, packed}, MLMultiArrayDataType::float32);
        outputMaskArray_ = MLMultiArray::make({1, packed, 1}, MLMultiArrayDataType::float32);
    }
    // The names have to match the model's outputs exactly, as they serve both to look up the
    // declared type and to request the output in predictionOptions_.
    predsBacking_ = outputBacking(*model_, "speaker_preds", {1, packed, config.numSpeakers});
    hiresBacking_ = outputBacking(*model_, "speaker_preds_10ms", {1, packed * config.upsampleFactor, config.numSpeakers});
    // In split mode the embeddings come from the projection in runSplit, so the network is not
    // asked for them.
    if (!config.splitGraph)
        embsBacking_ = outputBacking(*model_, "chunk_pre_encode_embs", {1, config.chunkEncFrames(), dims});
    predictionOptions_ = std::make_shared<platform::coreml::MLPredictionOptions>();
    // The options hold the same arrays as the members, which is how outputArray can fall back to a
    // member when a result lacks an entry.
    predictionOptions_->outputBackings = {{"speaker_preds", predsBacking_}, {"speaker_preds_10ms", hiresBacking_}};
    if (embsBacking_) predictionOptions_->outputBackings.emplace("chunk_pre_encode_embs", embsBacking_);
}

// Takes the element type from the model's description. An output that is not listed, or has no
// array constraint, leaves the type open for the overload below to choose.
Nemotron3Models::MLMultiArrayPtr Nemotron3Models::outputBacking(const MLModel& model, const std::string& name,
                                                                const std::vector<std::int64_t>& shape) {
    std::optional<MLMultiArrayDataType> declared;
    const auto& outputs = model.modelDescription().outputDescriptionsByName;
    if (auto found = outputs.find(name); found != outputs.end() && found->second.multiArrayConstraint)
        declared = found->second.multiArrayConstraint->dataType;
    return outputBacking(declared, shape);
}

// Without a declared type the backing is float16. The choice does not reach the callers, since
// floats() turns either type into float vectors.
Nemotron3Models::MLMultiArrayPtr Nemotron3Models::outputBacking(std::optional<MLMultiArrayDataType> declaredType,
                                                                const std::vector<std::int64_t>& shape) {
    return MLMultiArray::make(shape, declaredType.value_or(MLMultiArrayDataType::float16));
}

// Runs the model, and on an exception tries once more without output backings. The exception's
// cause is not examined, so an unrelated failure also leads to a second attempt; if that one
// throws too, its exception reaches the caller.
std::shared_ptr<platform::coreml::MLFeatureProvider> Nemotron3Models::predict(
    const platform::coreml::MLFeatureProvider& input) const {
    try {
        return model_->prediction(input, *predictionOptions_);
    } catch (const std::exception& error) {
        // With no backings left to drop, a retry would repeat the same call, so the error goes
        // straight up.
        if (predictionOptions_->outputBackings.empty()) throw;
        logger().warning(std::string("Output backings rejected (") + error.what() + "); retrying without them");
        // On the shared options: every later prediction of every copy goes without them.
        predictionOptions_->outputBackings.clear();
        return model_->prediction(input, *predictionOptions_);
    }
}

// Prefers the array in the result, because once predict has dropped the backings the members
// receive no further output. Returns null when neither exists, which the callers turn into
// inferenceFailed.
Nemotron3Models::MLMultiArrayPtr Nemotron3Models::outputArray(const platform::coreml::MLFeatureProvider& result,
                                                              const std::string& name,
                                                              const MLMultiArrayPtr& backing) const {
    if (auto value = result.featureValue(name); value && value->multiArrayValue()) return value->multiArrayValue();
    return backing;
}

// Shared middle part of run and runSplit. On entry clock marks the start of input preparation; on
// return it marks the end of the prediction, so that the caller can measure the readback after its
// own last copy.
std::shared_ptr<platform::coreml::MLFeatureProvider> Nemotron3Models::predictTimed(
    const platform::coreml::MLFeatureProvider& input, Output& output, std::chrono::steady_clock::time_point& clock) const {
    output.inputPrepSeconds = nemotron3ModelsSecondsSince(clock);
    clock = Clock::now();
    auto result = predict(input);
    output.predictSeconds = nemotron3ModelsSecondsSince(clock);
    clock = Clock::now();
    // A prediction output, or its backing where the result lacks it.
    const auto preds = outputArray(*result, "speaker_preds", predsBacking_);
    const auto hires = outputArray(*result, "speaker_preds_10ms", hiresBacking_);
    if (!preds) throw Nemotron3Error::inferenceFailed("Missing speaker_preds output");
    if (!hires) throw Nemotron3Error::inferenceFailed("Missing speaker_preds_10ms output");
    // Copied out at once, since the next prediction writes into the same backings.
    output.predictions = floats(*preds);
    output.highResPredictions = floats(*hires);
    return result;
}

// Feeds the three parts as separate inputs and lets the network compute the chunk's embeddings,
// which are read back as a third output.
Nemotron3Models::Output Nemotron3Models::run(std::span<const float> chunk, int chunkLength,
                                             const Nemotron3StreamingState& state,
                                             const Nemotron3Config& config) const {
    auto start = Clock::now();
    Output output;
    // The complete cache and FIFO vectors are handed over, whatever their fill; the length arrays
    // set below carry how many of their rows count.
    memoryOptimizer_->optimizedCopy(chunk, *chunkArray_, 0, true);
    memoryOptimizer_->optimizedCopy(std::span<const float>(state.spkcache), *spkcacheArray_, 0, true);
    memoryOptimizer_->optimizedCopy(std::span<const float>(state.fifo), *fifoArray_, 0, true);
    chunkLengthArray_->setValue(0, chunkLength);
    spkcacheLengthArray_->setValue(0, state.spkcacheLength);
    fifoLengthArray_->setValue(0, state.fifoLength);
    const platform::coreml::MLDictionaryFeatureProvider input({
        {"chunk", MLFeatureValue(chunkArray_)},
        {"chunk_lengths", MLFeatureValue(chunkLengthArray_)},
        {"spkcache", MLFeatureValue(spkcacheArray_)},
        {"spkcache_lengths", MLFeatureValue(spkcacheLengthArray_)},
        {"fifo", MLFeatureValue(fifoArray_)},
        {"fifo_lengths", MLFeatureValue(fifoLengthArray_)},
    });
    const auto result = predictTimed(input, output, start);
    const auto embs = outputArray(*result, "chunk_pre_encode_embs", embsBacking_);
    if (!embs) throw Nemotron3Error::inferenceFailed("Missing chunk_pre_encode_embs output");
    output.chunkEmbeddings = floats(*embs);
    // Rounds up, so that a partly filled group of mel frames still counts as an encoder frame:
    // with a factor of 8, 56 mel frames give 7 and 57 give 8.
    output.chunkLength = (chunkLength + config.subsamplingFactor - 1) / config.subsamplingFactor;
    output.readbackSeconds = nemotron3ModelsSecondsSince(start);
    return output;
}

// Does the network's first step here: the chunk is multiplied by the projection matrix, then the
// used rows of cache, FIFO and chunk are placed one after the other in a single array. The bias
// and the mask tell the network where the used rows end, in place of the three lengths that run
// passes.
Nemotron3Models::Output Nemotron3Models::runSplit(std::span<const float> chunk, int chunkLength,
                                                  const Nemotron3StreamingState& state,
                                                  const Nemotron3Config& config) const {
    if (!packedArray_ || !attnBiasArray_ || !outputMaskArray_ || !preEncodeProjection_)
        throw Nemotron3Error::invalidState("runSplit called on a non-split configuration");
    auto start = Clock::now();
    Output output;
    const std::size_t dims = config.preEncoderDims;
    // Has to equal projectionRows, the row count of the stored matrix: 128 mel values times 8
    // frames make 1024.
    const std::size_t inner = static_cast<std::size_t>(config.melFeatures) * config.subsamplingFactor;  // 1024
    const std::size_t rows = static_cast<std::size_t>(config.chunkMelFrames() / config.subsamplingFactor);

    // The pre-encode projection: 8 stacked mel frames per row times the [1024, 512] matrix.
    std::vector<float> projected(rows * dims, 0.0f);
    std::vector<float> padded;
    const float* stacked = chunk.data();
    // sgemm reads rows * inner values whatever the chunk's real size, so a shorter chunk is first
    // copied into a zero-filled buffer. A full one is used in place, and values beyond that size
    // are ignored.
    if (chunk.size() < rows * inner) {
        padded.assign(rows * inner, 0.0f);
        std::copy(chunk.begin(), chunk.end(), padded.begin());
        stacked = padded.data();
    }
    // The chunk is stored frame after frame, so 8 consecutive frames already form one matrix row
    // and nothing has to be rearranged. The guard skips the call for an empty matrix.
    if (rows > 0)
        platform::accelerate::BLAS::sgemm(platform::accelerate::BLAS::Transpose::none,
                                          platform::accelerate::BLAS::Transpose::none, rows, dims, inner, 1.0f, stacked,
                                          inner, preEncodeProjection_->data(), dims, 0.0f, projected.data(), dims);

    // The same rounding up as in run, but limited to the rows that were projected; a negative
    // length becomes 0.
    const int chunkRows =
        std::clamp((chunkLength + config.subsamplingFactor - 1) / config.subsamplingFactor, 0, static_cast<int>(rows));
    const std::int64_t width = static_cast<std::int64_t>(dims);
    // The clamps keep the copies within the configured capacities even if a state reports a length
    // outside them.
    const std::int64_t cacheRows = std::clamp(state.spkcacheLength, 0, config.spkcacheLen);
    const std::int64_t fifoRows = std::clamp(state.fifoLength, 0, config.fifoLen);
    const std::int64_t valid = cacheRows + fifoRows + chunkRows;
    const std::int64_t packed = config.packedFrames();
    auto& packedArray = *packedArray_;
    // No gaps are left between the parts: with 3 cache, 2 FIFO and 4 chunk rows they take rows
    // 0-2, 3-4 and 5-8, and valid is 9. Each part therefore starts after the used rows of the
    // previous one, not after its capacity.
    writeRows(packedArray, 0, state.spkcache.data(), cacheRows, width);
    writeRows(packedArray, cacheRows, state.fifo.data(), fifoRows, width);
    writeRows(packedArray, cacheRows + fifoRows, projected.data(), chunkRows, width);
    // The array is reused, so rows left by an earlier, longer input have to be wiped.
    clearRows(packedArray, valid, packed - valid, width);
    auto* bias = static_cast<float*>(attnBiasArray_->dataPointer());
    auto* mask = static_cast<float*>(outputMaskArray_->dataPointer());
    // Each array has one dimension of size packed and otherwise ones, so r indexes it directly.
    // With 9 valid rows out of 12, rows 9 to 11 get the padding bias and a mask of 0.
    for (std::int64_t r = 0; r < packed; ++r) {
        bias[r] = r < valid ? 0.0f : paddingBias;
        mask[r] = r < valid ? 1.0f : 0.0f;
    }
    const platform::coreml::MLDictionaryFeatureProvider input({
        {"packed", MLFeatureValue(packedArray_)},
        {"attn_bias", MLFeatureValue(attnBiasArray_)},
        {"output_mask", MLFeatureValue(outputMaskArray_)},
    });
    // The returned provider is not needed: both prediction outputs are already copied into output,
    // and the embeddings were computed above.
    predictTimed(input, output, start);
    // Holds all projected rows, also those made from padding; chunkLength says how many are real.
    output.chunkEmbeddings = std::move(projected);
    output.chunkLength = chunkRows;
    output.readbackSeconds = nemotron3ModelsSecondsSince(start);
    return output;
}

// Slow path for any layout and element type: value(i) is asked for each element in logical order.
// A negative count gives an empty vector.
std::vector<float> Nemotron3Models::floatsViaSubscript(const MLMultiArray& array, std::int64_t count) {
    std::vector<float> values(static_cast<std::size_t>(std::max<std::int64_t>(count, 0)));
    for (std::int64_t i = 0; i < count; ++i) values[static_cast<std::size_t>(i)] = static_cast<float>(array.value(i));
    return values;
}

// Returns the elements in logical order without stride padding. Matrix-like or fully packed arrays
// of float16 or float32 are copied row by row; every other layout or type goes through
// floatsViaSubscript.
std::vector<float> Nemotron3Models::floats(const MLMultiArray& array) {
    const auto& shape = array.shape();
    const auto& strides = array.strides();
    const std::int64_t count = array.count();
    if (count == 0) return {};
    // The row copies below need neighbouring elements of a row to be adjacent in memory.
    if (strides.empty() || strides.back() != 1) return floatsViaSubscript(array, count);

    const std::size_t n = shape.size();
    std::int64_t rows = 0, columns = 0, rowStride = 0;
    // Leading dimensions of 1 add no offset, so a shape of {1, 16, 8} can be read as 16 rows of 8
    // with a single row stride.
    const bool matrix = n >= 2 && std::all_of(shape.begin(), shape.end() - 2, [](std::int64_t extent) { return extent == 1; });
    if (matrix) {
        rows = shape[n - 2];
        columns = shape[n - 1];
        rowStride = strides[n - 2];
    } else if (strides == MLMultiArray::packedStrides(shape)) {
        // Storage without padding is one long row, whatever the shape: {2, 3, 4} becomes a row of
        // 24.
        rows = 1;
        columns = count;
        rowStride = count;
    } else {
        return floatsViaSubscript(array, count);
    }

    std::vector<float> dense(static_cast<std::size_t>(rows * columns));
    switch (array.dataType()) {
        case MLMultiArrayDataType::float16: {
            // One conversion over the spanned storage, then the rows without their padding.
            const std::int64_t span = columns + rowStride * (rows - 1);
            // The span stops at the last row's final value, because storage after it need not
            // exist: 16 rows of 8 with a stride of 32 span 8 + 32 * 15 = 488 values, not 512.
            std::vector<float> converted(static_cast<std::size_t>(span));
            platform::coreml::Float16::convert(static_cast<const std::uint16_t*>(array.dataPointer()), converted.data(),
                                               static_cast<std::size_t>(span));
            for (std::int64_t r = 0; r < rows; ++r)
                std::copy_n(converted.data() + r * rowStride, columns, dense.data() + r * columns);
            return dense;
        }
        // No conversion is needed here, so the rows go straight from the array into the result.
        case MLMultiArrayDataType::float32: {
            const auto* data = static_cast<const float*>(array.dataPointer());
            for (std::int64_t r = 0; r < rows; ++r) std::copy_n(data + r * rowStride, columns, dense.data() + r * columns);
            return dense;
        }
        // Other element types, such as int32, are converted one by one.
        default: return floatsViaSubscript(array, count);
    }
}

}  // namespace aurivox
