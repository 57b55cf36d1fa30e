/*
 * Turns segmented audio windows into one embedding per sufficiently active local speaker. Windows
 * are cut from the audio source and batched through the filter-bank model; each speaker column of
 * a window's weights then becomes a mask that the embedding model takes together with that
 * window's features. Finished embeddings wait in a second batch for the PLDA transform, which
 * completes the results. The constructor must settle the input shapes and batch limit first, since
 * the later steps size their arrays from them. The stream overload of extractEmbeddings does the
 * work; the others feed it, and embedSpan embeds one stretch of audio directly.
 */
#include "aurivox/diarizer/offline/extraction/OfflineEmbeddingExtractor.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <span>

#include "aurivox/diarizer/offline/OfflineDiarizationError.h"
#include "aurivox/diarizer/offline/detail/ArrayValues.h"
#include "aurivox/diarizer/offline/detail/CosineSimilarity.h"
#include "aurivox/diarizer/offline/detail/Formatted.h"
#include "aurivox/diarizer/offline/detail/ProfilingLog.h"
#include "aurivox/diarizer/offline/extraction/WeightInterpolation.h"
#include "aurivox/shared/ArrayAudioSampleSource.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/shared/MLMultiArrayExtensions.h"
#include "aurivox/shared/ZeroCopyDiarizerFeatureProvider.h"
#include "platform/coreml/MLArrayBatchProvider.h"
#include "platform/foundation/Cancellation.h"
#include "platform/foundation/DecimalText.h"

namespace aurivox {
namespace {

using platform::coreml::MLFeatureType;
using platform::coreml::MLFeatureValue;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using platform::coreml::MLMultiArrayShapeConstraint;
using Clock = std::chrono::steady_clock;
using ArrayPtr = std::shared_ptr<MLMultiArray>;

// Becomes weightFrameCount when the weights input declares no positive size in its last two
// dimensions.
constexpr std::int64_t defaultWeightFrames = 589;
// A weight must exceed this to count as speech when overlap is detected and when a segment's first
// and last frames are found. The mask sums do not use it.
constexpr float activeWeight = 0.001f;

double offlineEmbeddingExtractorMilliseconds(Clock::duration elapsed) { return std::chrono::duration<double, std::milli>(elapsed).count(); }

// One window waiting for its filter-bank batch, its offset and frame duration repaired.
struct OfflineChunkBatchInfo {
    std::int64_t chunkIndex = 0;
    double chunkOffsetSeconds = 0;
    double frameDuration = 0;
    // Indexed by frame first, then by local speaker.
    std::vector<std::vector<float>> speakerWeights;
};

// One finished embedding waiting for its PLDA projection.
struct OfflineEmbeddingPending {
    std::int64_t chunkIndex = 0;
    // The speaker's column in this chunk's weights, so the same number in two chunks need not be
    // the same voice.
    std::int64_t speakerIndex = 0;
    std::int64_t startFrame = 0;
    // Inclusive; the end time is taken one frame later.
    std::int64_t endFrame = 0;
    // The mask at the segmentation's frame count, not the version resampled for the model.
    std::vector<float> frameWeights;
    double startTime = 0;
    double endTime = 0;
    std::vector<float> embedding256;
};

// The last mask and embedding computed for a local speaker index.
struct CachedSpeakerEmbedding {
    std::vector<float> mask;
    std::vector<float> embedding;
};

float sum(const std::vector<float>& values) {
    float total = 0;
    for (const float value : values) total += value;
    return total;
}

std::string dimensionsText(const std::vector<std::int64_t>& shape) {
    std::string text;
    for (std::size_t i = 0; i < shape.size(); ++i) text += (i ? "×" : "") + std::to_string(shape[i]);
    return text;
}

// The shape all ones but its last dimension.
std::vector<std::int64_t> fallbackShape(std::int64_t rank, std::int64_t last) {
    // The rank is raised to at least 1 so that back() exists. Rank 3 with last 160000 gives {1, 1,
    // 160000}.
    std::vector<std::int64_t> shape(static_cast<std::size_t>(std::max<std::int64_t>(rank, 1)), 1);
    shape.back() = last;
    return shape;
}

// Logs the message before throwing it, so a model that does not fit is reported even if the caller
// swallows the exception.
[[noreturn]] void constructionFails(const AppLogger& logger, const std::string& message) {
    logger.error(message);
    throw OfflineDiarizationError::modelNotLoaded(message);
}

}  // namespace

// Shapes --------------------------------------------------------------------------------------

std::int64_t OfflineEmbeddingExtractor::resolveElementCount(const Constraint& constraint, std::int64_t fallback) {
    if (!constraint || constraint->shape.empty()) return fallback;
    const auto& shape = constraint->shape;
    // Flexible dimensions can be declared as zero or negative, so the last one counts only when
    // positive, then the one before it. {1, 600, 0} gives 600, {1, 0, 0} gives the fallback.
    if (shape.back() > 0) return shape.back();
    if (shape.size() >= 2 && shape[shape.size() - 2] > 0) return shape[shape.size() - 2];
    return fallback;
}

// Finds the rank alone, looking at the sources in the same order as sanitizedShape: first
// enumerated shape, plain shape, then ranges. The constructor can thus build a fallback with a
// matching rank. 0 means that nothing is declared, and the constructor's minimum rank then
// applies.
std::int64_t OfflineEmbeddingExtractor::dimensionHint(const Constraint& constraint) {
    if (!constraint) return 0;
    const auto& shapes = constraint->shapeConstraint;
    if (shapes.type == MLMultiArrayShapeConstraint::Type::enumerated && !shapes.enumeratedShapes.empty() &&
        !shapes.enumeratedShapes.front().empty())
        return static_cast<std::int64_t>(shapes.enumeratedShapes.front().size());
    if (!constraint->shape.empty()) return static_cast<std::int64_t>(constraint->shape.size());
    return shapes.type == MLMultiArrayShapeConstraint::Type::range
               ? static_cast<std::int64_t>(shapes.sizeRangeForDimension.size())
               : 0;
}

// Picks the one shape to allocate from what the model declares. The first enumerated shape wins
// over the plain shape, and ranges contribute their lower bounds only when neither exists.
// Dimensions that are not positive pass through here and are repaired by the overload below.
std::vector<std::int64_t> OfflineEmbeddingExtractor::sanitizedShape(const Constraint& constraint,
                                                                    const std::vector<std::int64_t>& fallback) {
    std::vector<std::int64_t> source;
    if (constraint) {
        const auto& shapes = constraint->shapeConstraint;
        if (shapes.type == MLMultiArrayShapeConstraint::Type::enumerated && !shapes.enumeratedShapes.empty() &&
            !shapes.enumeratedShapes.front().empty()) {
            source = shapes.enumeratedShapes.front();
        } else if (!constraint->shape.empty()) {
            source = constraint->shape;
        } else if (shapes.type == MLMultiArrayShapeConstraint::Type::range) {
            for (const auto& range : shapes.sizeRangeForDimension) source.push_back(range.lowerBound);
        }
    }
    return sanitizedShape(source, fallback);
}

// Keeps each positive dimension and replaces the others with the fallback's value at the same
// index, or its last value past its end. With fallback {1, 1, 160000}, {1, -1, 0} becomes {1, 1,
// 160000}. Without dimensions the fallback itself is used. Every entry of the result is at least
// 1, which allocation relies on.
std::vector<std::int64_t> OfflineEmbeddingExtractor::sanitizedShape(const std::vector<std::int64_t>& dimensions,
                                                                    const std::vector<std::int64_t>& fallback) {
    std::vector<std::int64_t> shape = dimensions.empty() ? fallback : dimensions;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        if (!dimensions.empty() && shape[i] >= 1) continue;
        std::int64_t value = shape[i];
        if (!dimensions.empty()) {
            value = i < fallback.size() ? fallback[i] : (fallback.empty() ? 1 : fallback.back());
        }
        shape[i] = std::max<std::int64_t>(1, value);
    }
    return shape;
}

// Construction --------------------------------------------------------------------------------

OfflineEmbeddingExtractor::OfflineEmbeddingExtractor(std::shared_ptr<platform::coreml::MLModel> fbankModel,
                                                     std::shared_ptr<platform::coreml::MLModel> embeddingModel,
                                                     PLDATransform pldaTransform, OfflineDiarizerConfig config)
    : fbankModel(std::move(fbankModel)),
      embeddingModel(std::move(embeddingModel)),
      pldaTransform(std::move(pldaTransform)),
      config(std::move(config)),
      logger(LogCategory::offlineEmbeddingExtractor),
      memoryOptimizer(std::make_shared<ANEMemoryOptimizer>()) {
    // The constructor parameters share the members' names and have been moved from, so the body
    // must read the members through this->.
    const std::int64_t samplesPerWindow = this->config.samplesPerWindow();
    const auto& fbankDescription = this->fbankModel->modelDescription();
    const auto& embeddingDescription = this->embeddingModel->modelDescription();

    const auto audio = fbankDescription.inputDescriptionsByName.find(fbankInputName);
    if (audio == fbankDescription.inputDescriptionsByName.end() || !audio->second.multiArrayConstraint)
        constructionFails(logger, "FBANK model is missing `audio` multiarray input; required for offline pipeline");
    const Constraint& audioConstraint = audio->second.multiArrayConstraint;
    // The smaller of the model's input length and the configured window. For a window of 160000
    // samples, a declared 200000 gives 160000 and a declared 80000 gives 80000.
    audioSampleCount =
        std::max<std::int64_t>(1, std::min(resolveElementCount(audioConstraint, samplesPerWindow), samplesPerWindow));
    // audioSampleCount fills in only where the model gives no positive size. The array can
    // therefore be longer than audioSampleCount, and prepareFbankInput leaves the excess at zero.
    fbankInputShape =
        sanitizedShape(audioConstraint, fallbackShape(std::max<std::int64_t>(dimensionHint(audioConstraint), 3),
                                                      audioSampleCount));

    // The output's presence and type are checked here, not its shape: the features go on to the
    // embedding model as they are, so the two models must agree on their layout.
    const auto features = fbankDescription.outputDescriptionsByName.find(fbankOutputName);
    if (features == fbankDescription.outputDescriptionsByName.end() || features->second.type != MLFeatureType::multiArray)
        constructionFails(logger, "FBANK model missing `fbank_features` multiarray output");

    const auto featureInput = embeddingDescription.inputDescriptionsByName.find(fbankFeatureName);
    if (featureInput == embeddingDescription.inputDescriptionsByName.end() ||
        featureInput->second.type != MLFeatureType::multiArray)
        constructionFails(logger, "Embedding model missing `fbank_features` multiarray input");

    const auto weights = embeddingDescription.inputDescriptionsByName.find(weightInputName);
    if (weights == embeddingDescription.inputDescriptionsByName.end() || !weights->second.multiArrayConstraint)
        constructionFails(logger, "Embedding model missing `weights` multiarray input");
    const Constraint& weightConstraint = weights->second.multiArrayConstraint;
    weightFrameCount = std::max<std::int64_t>(1, resolveElementCount(weightConstraint, defaultWeightFrames));
    weightInputShape = sanitizedShape(
        weightConstraint, fallbackShape(std::max<std::int64_t>(dimensionHint(weightConstraint), 2), weightFrameCount));

    // Bounds both batch sizes used during extraction; a configured 0 gives 1 and 100 gives 32. The
    // embedding model itself runs one mask per call.
    modelBatchLimit = std::clamp<std::int64_t>(this->config.embedding.batchSize, 1, 32);

    if (!embeddingDescription.outputDescriptionsByName.contains(embeddingOutputName))
        constructionFails(logger, "Embedding model missing `embedding` multiarray output");

    logger.debug("Offline embedding configured with FBANK input audio[" + dimensionsText(fbankInputShape) +
                 "] → fbank_features; embedding consumes fbank_features + weights[" + dimensionsText(weightInputShape) +
                 "] (frames=" + std::to_string(weightFrameCount) + "), maxBatch=" + std::to_string(modelBatchLimit) +
                 ", output=embedding");
}

// Model steps ---------------------------------------------------------------------------------

ArrayPtr OfflineEmbeddingExtractor::prepareFbankInput(const float* chunkPointer, std::int64_t length) const {
    // Clears the array before copying, so a window shorter than the model's input is padded with
    // silence. The copy stops at the smallest of the array size, audioSampleCount and length, and
    // a negative length copies nothing.
    auto array = memoryOptimizer->createAlignedArray(fbankInputShape, MLMultiArrayDataType::float32);
    resetData(*array, 0);
    const std::int64_t count = std::max<std::int64_t>(0, std::min({array->count(), audioSampleCount, length}));
    memoryOptimizer->optimizedCopy(std::span<const float>(chunkPointer, static_cast<std::size_t>(count)), *array, 0,
                                   false);
    return array;
}

// Returns one feature array per input, in input order; callers pair features with windows by
// index. A differing result count therefore throws, as does a missing output, so no window gets
// another's features. An empty input returns at once without calling the model.
std::vector<ArrayPtr> OfflineEmbeddingExtractor::runFbankBatch(const std::vector<ArrayPtr>& audioArrays) const {
    if (audioArrays.empty()) return {};
    std::vector<std::shared_ptr<const platform::coreml::MLFeatureProvider>> providers;
    providers.reserve(audioArrays.size());
    for (const auto& array : audioArrays) {
        providers.push_back(
            std::make_shared<ZeroCopyDiarizerFeatureProvider>(std::map<std::string, MLFeatureValue>{
                {fbankInputName, MLFeatureValue(array)}}));
        prefetchToNeuralEngine(*array);
    }
    const platform::coreml::MLArrayBatchProvider batch(std::move(providers));
    const auto results = fbankModel->predictions(batch);
    const std::int64_t count = results ? results->count() : 0;
    if (count != static_cast<std::int64_t>(audioArrays.size()))
        throw OfflineDiarizationError::processingFailed("FBANK batch produced " + std::to_string(count) +
                                                        " outputs for " + std::to_string(audioArrays.size()) +
                                                        " inputs");
    std::vector<ArrayPtr> features;
    features.reserve(audioArrays.size());
    for (std::int64_t i = 0; i < count; ++i) {
        const auto item = results->features(i);
        const auto value = item ? item->featureValue(fbankOutputName) : std::nullopt;
        if (!value || !value->multiArrayValue())
            throw OfflineDiarizationError::processingFailed("FBANK model missing " + fbankOutputName +
                                                            " output at batch index " + std::to_string(i));
        features.push_back(value->multiArrayValue());
    }
    return features;
}

// Runs as a batch of one, so single windows get the same output checks as full batches.
ArrayPtr OfflineEmbeddingExtractor::runFbankModel(const ArrayPtr& audioArray) const {
    const auto features = runFbankBatch({audioArray});
    if (features.empty()) throw OfflineDiarizationError::processingFailed("FBANK model produced no output");
    return features.front();
}

// Expects weights already at the model's frame count. Extra values are cut off and missing ones
// stay zero, which gives those frames no weight; resampling is up to the caller.
ArrayPtr OfflineEmbeddingExtractor::prepareWeightsInput(const std::vector<float>& weights) const {
    auto array = memoryOptimizer->createAlignedArray(weightInputShape, MLMultiArrayDataType::float32);
    resetData(*array, 0);
    const auto count = std::min({array->count(), weightFrameCount, static_cast<std::int64_t>(weights.size())});
    memoryOptimizer->optimizedCopy(std::span<const float>(weights.data(), static_cast<std::size_t>(count)), *array, 0,
                                   false);
    return array;
}

std::vector<float> OfflineEmbeddingExtractor::runEmbeddingModel(const ArrayPtr& fbankFeatures,
                                                                const ArrayPtr& weightsArray) const {
    const ZeroCopyDiarizerFeatureProvider provider(
        {{fbankFeatureName, MLFeatureValue(fbankFeatures)}, {weightInputName, MLFeatureValue(weightsArray)}});
    prefetchToNeuralEngine(*fbankFeatures);
    prefetchToNeuralEngine(*weightsArray);
    // A null result and an absent output both end in the same error below, so callers get either
    // an embedding or an exception.
    const auto output = embeddingModel->prediction(provider);
    const auto value = output ? output->featureValue(embeddingOutputName) : std::nullopt;
    if (!value || !value->multiArrayValue())
        throw OfflineDiarizationError::processingFailed("Embedding model missing " + embeddingOutputName + " output");
    return detail::floatValues(*value->multiArrayValue());
}

void OfflineEmbeddingExtractor::emitProfileLog(std::string_view message) {
    // Built on the first call and shared by later ones.
    static const AppLogger profilingLogger(LogCategory::offlineEmbeddingExtractor);
    detail::emitProfileLog(profilingLogger, message);
}

// Span embedding ------------------------------------------------------------------------------

std::vector<float> OfflineEmbeddingExtractor::embedSpan(const AudioSampleSource& audioSource, double startSeconds,
                                                        double endSeconds) const {
    const auto rate = static_cast<double>(config.segmentation.sampleRate);
    const std::int64_t samplesPerWindow = config.samplesPerWindow();
    // Seconds become the nearest sample: at 16000 samples per second, 1.5 s is sample 24000. The
    // span is then clipped to the recording and to one window, so a longer span is represented by
    // its first window only.
    const auto first = static_cast<std::int64_t>(std::llround(startSeconds * rate));
    const auto last = static_cast<std::int64_t>(std::llround(endSeconds * rate));
    const std::int64_t end = std::min(audioSource.sampleCount(), last);
    const std::int64_t begin = std::max<std::int64_t>(0, first);
    const std::int64_t length = std::min(end - begin, samplesPerWindow);
    // Catches spans that are reversed, shorter than one sample after rounding, or wholly outside
    // the recording.
    if (length < 1)
        throw OfflineDiarizationError::processingFailed("embedSpan: empty span [" +
                                                        platform::foundation::decimalText(startSeconds) + "s, " +
                                                        platform::foundation::decimalText(endSeconds) + "s)");
    std::vector<float> buffer(static_cast<std::size_t>(samplesPerWindow), 0.0f);
    audioSource.copySamples(buffer.data(), begin, length);
    const auto features = runFbankModel(prepareFbankInput(buffer.data(), length));

    std::vector<float> weights(static_cast<std::size_t>(weightFrameCount), 0.0f);
    // Scales the audio's share of the window to weight frames, so the silent padding gets no
    // weight. With 40000 of 160000 samples and 600 frames, the first 150 frames are set to 1.
    const auto covered = std::llround(static_cast<double>(length) / static_cast<double>(samplesPerWindow) *
                                      static_cast<double>(weightFrameCount));
    // A very short span can round to 0 frames; keeping one active avoids handing the model an
    // all-zero mask.
    const auto active = std::max<std::int64_t>(1, std::min<std::int64_t>(weightFrameCount, covered));
    std::fill_n(weights.begin(), active, 1.0f);
    return runEmbeddingModel(features, prepareWeightsInput(weights));
}

// Extraction ----------------------------------------------------------------------------------

std::vector<TimedEmbedding> OfflineEmbeddingExtractor::extractEmbeddings(const std::vector<float>& audio,
                                                                         const SegmentationOutput& segmentation,
                                                                         std::stop_token stop) const {
    // The temporary source lives until the end of this full expression, which covers the whole
    // call; the caller's audio must stay unchanged until then.
    return extractEmbeddings(*ArrayAudioSampleSource::borrowing(audio), segmentation, std::move(stop));
}

std::vector<TimedEmbedding> OfflineEmbeddingExtractor::extractEmbeddings(const AudioSampleSource& audioSource,
                                                                         const SegmentationOutput& segmentation,
                                                                         std::stop_token stop) const {
    // Replays a finished segmentation through the stream overload, so both entry points share one
    // implementation. All chunks are yielded and the stream is finished before reading starts.
    auto [stream, continuation] = SegmentationChunkStream::make();
    for (std::int64_t i = 0; i < segmentation.numChunks; ++i) {
        const auto index = static_cast<std::size_t>(i);
        // Chunks without weights are left out, but the others keep their original index, so
        // results still refer to positions in the segmentation.
        if (index >= segmentation.speakerWeights.size() || segmentation.speakerWeights[index].empty()) continue;
        // A missing offset assumes windows laid end to end: chunk 3 with 10 s windows starts at 30
        // s. Missing log probabilities are passed as empty; the extraction does not read them.
        continuation.yield(SegmentationChunk{
            i,
            index < segmentation.chunkOffsets.size() ? segmentation.chunkOffsets[index]
                                                     : static_cast<double>(i) *
                                                           config.segmentation.windowDurationSeconds,
            segmentation.frameDuration,
            index < segmentation.logProbs.size() ? segmentation.logProbs[index] : std::vector<std::vector<float>>{},
            segmentation.speakerWeights[index]});
    }
    continuation.finish();
    return extractEmbeddings(audioSource, *stream, std::move(stop));
}

std::vector<TimedEmbedding> OfflineEmbeddingExtractor::extractEmbeddings(const AudioSampleSource& audioSource,
                                                                         SegmentationChunkStream& segmentationStream,
                                                                         std::stop_token stop) const {
    // The limit is already the configured size clamped to 1 to 32, so a setting of 100 gives 32
    // here. A setting of 0 makes the inner minimum 0, which the outer maximum lifts to 1.
    const std::int64_t plda = std::max<std::int64_t>(1, std::min(modelBatchLimit, config.embedding.batchSize));
    const std::int64_t fbankBatch = std::min<std::int64_t>(modelBatchLimit, 32);
    const std::int64_t samplesPerWindow = config.samplesPerWindow();
    const double windowDuration = config.segmentation.windowDurationSeconds;
    const auto strategy = config.embedding.skipStrategy;
    const bool skipping = strategy.kind != OfflineDiarizerConfig::EmbeddingSkipStrategy::Kind::none;

    std::vector<TimedEmbedding> results;
    std::vector<ArrayPtr> pendingAudio;
    std::vector<OfflineChunkBatchInfo> pendingInfo;
    std::vector<std::vector<float>> pendingEmbeddings;
    std::vector<OfflineEmbeddingPending> pendingRecords;
    std::vector<float> scratch(static_cast<std::size_t>(samplesPerWindow), 0.0f);
    const std::int64_t total = audioSource.sampleCount();
    const auto rate = static_cast<double>(config.segmentation.sampleRate);
    std::map<std::int64_t, CachedSpeakerEmbedding> cache;
    Clock::duration fbankTime{}, maskTime{}, resampleTime{}, embeddingTime{}, pldaTime{};
    // Each evaluation is one speaker column of one window and ends up in either valid or empty.
    // Reused embeddings are part of valid; fallback counts masks that kept their overlapped
    // frames.
    std::int64_t windows = 0, evaluations = 0, valid = 0, fallback = 0, empty = 0, reused = 0;
    std::int64_t fbankBatches = 0, pldaBatches = 0;
    double activitySum = 0;

    // Runs both models once before the timed work and discards the result. A failure here is only
    // logged, because real batches run the same steps and report their own errors.
    try {
        const auto audio = memoryOptimizer->createAlignedArray(fbankInputShape, MLMultiArrayDataType::float32);
        const auto features = runFbankModel(audio);
        runEmbeddingModel(features, prepareWeightsInput(std::vector<float>(static_cast<std::size_t>(weightFrameCount), 0.0f)));
    } catch (const std::exception& error) {
        logger.debug(std::string("Embedding warmup skipped due to error: ") + error.what());
    }

    // Projects the waiting embeddings and completes their records. pendingEmbeddings and
    // pendingRecords are parallel: entry i of both, and of rho, belongs to one speaker mask. They
    // must be filled and cleared together, and a size mismatch throws before anything reaches
    // results.
    const auto flushPLDA = [&] {
        const auto started = Clock::now();
        const auto rho = pldaTransform.transform(pendingEmbeddings, stop);
        pldaTime += Clock::now() - started;
        if (rho.size() != pendingRecords.size())
            throw OfflineDiarizationError::processingFailed(
                "PldaRho batch size mismatch (expected " + std::to_string(pendingRecords.size()) + ", got " +
                std::to_string(rho.size()) + ")");
        for (std::size_t i = 0; i < pendingRecords.size(); ++i) {
            auto& record = pendingRecords[i];
            results.push_back(TimedEmbedding{record.chunkIndex, record.speakerIndex, record.startFrame,
                                             record.endFrame, std::move(record.frameWeights), record.startTime,
                                             record.endTime, std::move(record.embedding256), rho[i]});
        }
        ++pldaBatches;
        pendingEmbeddings.clear();
        pendingRecords.clear();
    };

    // Handles one window's speakers in turn: build the mask, reject weak ones, resample to the
    // model's frames, compute or reuse the embedding, then queue it for projection. The speaker
    // count comes from the first row, and a window without frames or speakers adds nothing.
    const auto processChunk = [&](const OfflineChunkBatchInfo& info, const ArrayPtr& features) {
        const auto& rows = info.speakerWeights;
        const auto numFrames = static_cast<std::int64_t>(rows.size());
        const auto numSpeakers = numFrames > 0 ? static_cast<std::int64_t>(rows.front().size()) : 0;
        if (numFrames * numSpeakers < 1) return;
        const double frameDuration = info.frameDuration;
        // The shortest acceptable speech in frames, rounded up: 1.0 s at 0.3 s per frame gives 4.
        // It is compared with a sum of weights, so eight frames of weight 0.5 also reach 4.
        const float minFrames =
            frameDuration > 0
                ? static_cast<float>(std::max<std::int64_t>(
                      1, static_cast<std::int64_t>(std::ceil(config.embedding.minSegmentDurationSeconds / frameDuration))))
                : 1.0f;
        const auto frames = static_cast<std::size_t>(numFrames);
        const auto speakers = static_cast<std::size_t>(numSpeakers);

        // A frame is overlapped when two or more speakers exceed activeWeight: {0.6, 0.4} is,
        // {0.9, 0.0005} is not. Without excludeOverlap all flags stay false.
        std::vector<bool> overlapped(frames, false);
        if (config.embedding.excludeOverlap) {
            for (std::size_t t = 0; t < frames; ++t) {
                int active = 0;
                for (const float weight : rows[t]) active += weight > activeWeight ? 1 : 0;
                overlapped[t] = active >= 2;
            }
        }

        // Both dimensions are part of the key, so windows of different sizes ask for different
        // buffers.
        const auto rowMajor = memoryOptimizer->getPooledBuffer(
            "offline_embedding_row_major_" + std::to_string(numFrames) + "_" + std::to_string(numSpeakers),
            {numFrames, numSpeakers}, MLMultiArrayDataType::float32);
        auto* byFrame = static_cast<float*>(rowMajor->dataPointer());
        // A pooled buffer may still hold an earlier window's weights, and a short row overwrites
        // only part of its line.
        std::fill_n(byFrame, frames * speakers, 0.0f);
        for (std::size_t t = 0; t < frames; ++t) {
            // A row shorter than the first gives zeros for its missing speakers.
            std::copy_n(rows[t].begin(), std::min(speakers, rows[t].size()), byFrame + t * speakers);
        }
        // Needs no clearing, as the loop below writes every cell. Afterwards each speaker's
        // weights lie in one contiguous run that can be copied out as a mask.
        const auto transposed = memoryOptimizer->getPooledBuffer(
            "offline_embedding_transposed_" + std::to_string(numSpeakers) + "_" + std::to_string(numFrames),
            {numSpeakers, numFrames}, MLMultiArrayDataType::float32);
        auto* bySpeaker = static_cast<float*>(transposed->dataPointer());
        for (std::size_t t = 0; t < frames; ++t) {
            for (std::size_t j = 0; j < speakers; ++j) bySpeaker[j * frames + t] = byFrame[t * speakers + j];
        }

        for (std::size_t j = 0; j < speakers; ++j) {
            ++evaluations;
            auto maskStart = Clock::now();
            // Closes the mask timing for a rejected speaker. It reads maskStart by reference, so
            // it must run in the same iteration.
            const auto skip = [&] {
                ++empty;
                maskTime += Clock::now() - maskStart;
            };
            std::vector<float> mask(bySpeaker + j * frames, bySpeaker + (j + 1) * frames);
            const float fullSum = sum(mask);
            if (mask.empty() || fullSum <= 0) {
                skip();
                continue;
            }
            std::vector<float> clean = mask;
            if (config.embedding.excludeOverlap) {
                for (std::size_t t = 0; t < frames; ++t) {
                    if (overlapped[t]) clean[t] = 0.0f;
                }
            }
            const float cleanSum = sum(clean);
            // Requires non-overlapped weight worth at least a fifth of the window: 120 for 600
            // frames. This comes before the fallback below, so a speaker heard almost only in
            // overlap is dropped, however large the full mask is.
            if (cleanSum < 0.2f * static_cast<float>(numFrames)) {
                skip();
                continue;
            }
            std::vector<float> chosen;
            float chosenSum = 0;
            // If too little remains without the overlap, the full mask is used instead. With 100
            // frames and minFrames 30, a clean sum of 25 passes the fifth (20) but falls back
            // here; 35 keeps the clean mask.
            if (minFrames <= cleanSum) {
                chosen = std::move(clean);
                chosenSum = cleanSum;
            } else {
                ++fallback;
                chosen = mask;
                chosenSum = fullSum;
            }
            maskTime += Clock::now() - maskStart;
            if (chosenSum <= 0) {
                ++empty;
                continue;
            }

            const auto resampleStart = Clock::now();
            // The model needs exactly weightFrameCount values. Only this copy is resampled; chosen
            // keeps the segmentation's frames for the cache, the frame range and the result.
            std::vector<float> weights =
                static_cast<std::int64_t>(chosen.size()) == weightFrameCount
                    ? chosen
                    : WeightInterpolation::InterpolationCoefficients(static_cast<std::int64_t>(chosen.size()),
                                                                     weightFrameCount)
                          .interpolate(chosen);
            resampleTime += Clock::now() - resampleStart;
            // Resampling can leave nothing positive, and such a mask is counted as empty instead
            // of being run.
            if (weights.empty() || sum(weights) <= 0) {
                ++empty;
                continue;
            }

            std::vector<float> embedding;
            const auto key = static_cast<std::int64_t>(j);
            const auto cached = cache.find(key);
            // Compares this mask with the one last computed for the same speaker column. {1, 1, 0,
            // 0} against {1, 1, 1, 0} gives 2 / (√2·√3) ≈ 0.82, enough for a threshold of 0.8. The
            // cosine ignores overall scale, and masks of different lengths give 0.
            if (strategy.kind == OfflineDiarizerConfig::EmbeddingSkipStrategy::Kind::maskSimilarity &&
                cached != cache.end() && detail::cosineOrZero<float>(chosen, cached->second.mask) >= strategy.threshold) {
                // The cache entry is left as it is, so later masks are compared with the mask this
                // embedding was really computed from. Updating it on reuse would let a slow drift
                // stretch one embedding over quite different masks.
                embedding = cached->second.embedding;
                ++reused;
            } else {
                const auto embeddingStart = Clock::now();
                embedding = runEmbeddingModel(features, prepareWeightsInput(weights));
                embeddingTime += Clock::now() - embeddingStart;
                // Must copy chosen and embedding, since both are still needed for the record
                // below.
                if (skipping) cache[key] = CachedSpeakerEmbedding{chosen, embedding};
            }

            // Spans the first to the last active frame; pauses between them are included. If the
            // sum is positive but no single weight exceeds activeWeight, both stay 0 and the
            // segment is one frame long.
            std::int64_t startFrame = 0, endFrame = 0;
            bool found = false;
            for (std::size_t t = 0; t < chosen.size(); ++t) {
                if (chosen[t] > activeWeight) {
                    if (!found) startFrame = static_cast<std::int64_t>(t);
                    endFrame = static_cast<std::int64_t>(t);
                    found = true;
                }
            }
            if (!found) endFrame = startFrame;
            const double startTime = info.chunkOffsetSeconds + static_cast<double>(startFrame) * frameDuration;
            // The last frame is inclusive, hence the extra one. With offset 10 s and 0.05 s
            // frames, frames 20 to 59 run from 11.0 s to 13.0 s.
            const double endTime = info.chunkOffsetSeconds + static_cast<double>(endFrame + 1) * frameDuration;

            ++valid;
            activitySum += chosenSum;
            // Copied here because the next statement moves the embedding into its record. The two
            // pushes keep both lists the same length.
            pendingEmbeddings.push_back(embedding);
            pendingRecords.push_back(OfflineEmbeddingPending{info.chunkIndex, key, startFrame, endFrame,
                                                             std::move(chosen), startTime, endTime,
                                                             std::move(embedding)});
            // Checked after each embedding, so a projection batch can mix speakers from several
            // windows and the lists do not grow past the batch size.
            if (static_cast<std::int64_t>(pendingRecords.size()) >= plda) flushPLDA();
        }
    };

    // Runs the waiting windows through the filter bank, then processes them in arrival order,
    // which makes the results follow the stream's order. processChunk may flush projections on the
    // way, but what remains pending carries over to the next batch.
    const auto runBatch = [&] {
        const auto started = Clock::now();
        const auto features = runFbankBatch(pendingAudio);
        fbankTime += Clock::now() - started;
        ++fbankBatches;
        if (features.size() != pendingInfo.size())
            throw OfflineDiarizationError::processingFailed("FBANK batch produced mismatched output count (" +
                                                            std::to_string(features.size()) + " vs " +
                                                            std::to_string(pendingInfo.size()) + ")");
        for (std::size_t i = 0; i < pendingInfo.size(); ++i) processChunk(pendingInfo[i], features[i]);
        // Masks are compared only with the same batch's.
        if (skipping) cache.clear();
        pendingAudio.clear();
        pendingInfo.clear();
    };

    for (;;) {
        platform::foundation::Cancellation::check(stop);
        // The stream also gets the stop token, so an empty answer may mean a stop as well as the
        // end. The check below tells them apart; without it, a cancelled run could return partial
        // results as if complete.
        auto next = segmentationStream.next(stop);
        if (!next) {
            platform::foundation::Cancellation::check(stop);
            break;
        }
        auto& chunk = *next;
        // Also keeps numFrames above zero for the division below.
        if (chunk.speakerWeights.empty()) continue;
        const auto numFrames = static_cast<double>(chunk.speakerWeights.size());
        // Without a positive duration, the window is divided evenly over its frames: 10 s over 500
        // frames gives 0.02 s.
        const double frameDuration = chunk.frameDuration > 0 ? chunk.frameDuration : windowDuration / numFrames;
        // Replaces a NaN or infinite offset with the chunk's end-to-end position before it is
        // converted to a sample index.
        const double offset = std::isfinite(chunk.chunkOffsetSeconds)
                                  ? chunk.chunkOffsetSeconds
                                  : windowDuration * static_cast<double>(chunk.chunkIndex);
        const auto start = static_cast<std::int64_t>(std::llround(offset * rate));
        // Clamps the window to the recording. One that starts at or past the end has no samples
        // left and is skipped, without counting in windows.
        const std::int64_t begin = std::max<std::int64_t>(0, std::min(total, start));
        const std::int64_t end = std::min(total, begin + samplesPerWindow);
        if (end - begin <= 0) continue;

        // One scratch buffer serves all windows, so the previous window's samples are cleared
        // first. prepareFbankInput is given only the count inside the recording, so a last window
        // that runs over the end is padded with zeros.
        std::fill(scratch.begin(), scratch.end(), 0.0f);
        audioSource.copySamples(scratch.data(), begin, samplesPerWindow);
        pendingAudio.push_back(prepareFbankInput(scratch.data(), end - begin));
        // Pushed together with its audio, as runBatch pairs the two lists by index. The weights
        // are moved out of the chunk, which is not read again.
        pendingInfo.push_back(
            OfflineChunkBatchInfo{chunk.chunkIndex, offset, frameDuration, std::move(chunk.speakerWeights)});
        ++windows;
        // Equality is enough, since one window is added at a time and runBatch empties the list.
        if (static_cast<std::int64_t>(pendingAudio.size()) == fbankBatch) runBatch();
    }
    // The order matters: the last partial window batch can add embeddings, so the projection flush
    // must follow it or they would be missing from the results.
    if (!pendingAudio.empty()) runBatch();
    if (!pendingEmbeddings.empty()) flushPLDA();

    if (valid < 1) {
        logger.debug("Embedding extractor produced no valid speaker masks");
    } else {
        // The mean is the summed mask weight per valid mask, so soft weights count as fractions of
        // a frame.
        logger.debug(detail::formatted("Embedding masks generated: %zu (meanActiveFrames=%.2f, fallbackMasks=%lld, "
                                       "emptyMasks=%lld)",
                                       results.size(), activitySum / static_cast<double>(valid),
                                       static_cast<long long>(fallback), static_cast<long long>(empty)));
    }
    if (windows >= 1) {
        // Guards the averages: windows may have been processed without any valid mask, and the
        // count is then 0.
        const auto per = [](double totalMs, std::int64_t count) {
            return count > 0 ? totalMs / static_cast<double>(count) : 0.0;
        };
        const double fbankMs = offlineEmbeddingExtractorMilliseconds(fbankTime), maskMs = offlineEmbeddingExtractorMilliseconds(maskTime);
        const double resampleMs = offlineEmbeddingExtractorMilliseconds(resampleTime), embeddingMs = offlineEmbeddingExtractorMilliseconds(embeddingTime);
        const double pldaMs = offlineEmbeddingExtractorMilliseconds(pldaTime);
        auto line = detail::formatted(
            "Embedding timings: fbankTotal=%.2fms (perWindow=%.3fms), maskPrepTotal=%.2fms (perEval=%.3fms), "
            "resampleTotal=%.2fms (perValid=%.3fms), embeddingTotal=%.2fms (perValid=%.3fms), pldaTotal=%.2fms "
            "(perValid=%.3fms), batches(fbank=%lld, plda=%lld)",
            fbankMs, per(fbankMs, windows), maskMs, per(maskMs, evaluations), resampleMs, per(resampleMs, valid),
            embeddingMs, per(embeddingMs, valid), pldaMs, per(pldaMs, valid), static_cast<long long>(fbankBatches),
            static_cast<long long>(pldaBatches));
        // Reused embeddings as a share of the valid ones, shown only if reuse happened.
        if (reused >= 1)
            line += ", skipped=" + std::to_string(reused) + "/" + std::to_string(valid);
        logger.debug(line);
        emitProfileLog(line);
    }
    return results;
}

}  // namespace aurivox
