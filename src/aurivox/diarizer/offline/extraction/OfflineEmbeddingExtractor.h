#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "aurivox/diarizer/offline/OfflineDiarizerConfig.h"
#include "aurivox/diarizer/offline/PLDATransform.h"
#include "aurivox/diarizer/offline/SegmentationChunk.h"
#include "aurivox/diarizer/offline/SegmentationOutput.h"
#include "aurivox/diarizer/offline/TimedEmbedding.h"
#include "aurivox/shared/ANEMemoryOptimizer.h"
#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/AsyncStream.h"
#include "aurivox/shared/AudioSampleSource.h"
#include "platform/coreml/MLModel.h"
#include "platform/coreml/MLMultiArrayConstraint.h"

namespace aurivox {

// Segmented windows on their way from the segmentation to the extraction.
using SegmentationChunkStream = AsyncStream<SegmentationChunk>;

// Turns segmented windows into one voice embedding per (window, local speaker): the filter
// bank runs once per window (in batches of up to 32 windows), each speaker's frame mask of the
// window (overlaps removed, resampled to the embedding model's frame count) weights the
// embedding model's pooling, and every 256-value embedding is projected by PLDA to 128 values.
//
// Models: filter bank "audio" → "fbank_features"; embedding "fbank_features" + "weights" →
// "embedding". Shapes are read from the descriptions at construction.
//
// Immutable after construction; copies share the memory optimizer, whose pooled mask scratch
// buffers allow one extraction at a time per extractor and its copies. Everything runs on the
// calling thread.
struct OfflineEmbeddingExtractor {
    std::shared_ptr<platform::coreml::MLModel> fbankModel;
    std::shared_ptr<platform::coreml::MLModel> embeddingModel;
    PLDATransform pldaTransform;
    OfflineDiarizerConfig config;
    AppLogger logger;
    std::shared_ptr<ANEMemoryOptimizer> memoryOptimizer;
    std::string fbankInputName = "audio";
    std::string fbankOutputName = "fbank_features";   // the filter bank's output
    std::string fbankFeatureName = "fbank_features";  // the embedding model's input for it
    std::string weightInputName = "weights";
    std::vector<std::int64_t> fbankInputShape;
    std::vector<std::int64_t> weightInputShape;
    std::int64_t audioSampleCount = 1;  // samples the "audio" input takes
    std::int64_t weightFrameCount = 1;  // frames the "weights" input takes
    std::int64_t modelBatchLimit = 1;   // embedding.batchSize clamped to 1 ... 32
    std::string embeddingOutputName = "embedding";

    // Reads the models' descriptions. A missing "audio" or "weights" multi-array input, a
    // missing "fbank_features" input or output, or a missing "embedding" output is logged
    // as an error and thrown as OfflineDiarizationError(modelNotLoaded) with the same text.
    OfflineEmbeddingExtractor(std::shared_ptr<platform::coreml::MLModel> fbankModel,
                              std::shared_ptr<platform::coreml::MLModel> embeddingModel, PLDATransform pldaTransform,
                              OfflineDiarizerConfig config);

    // The embeddings of a whole segmentation over samples at the configured rate.
    std::vector<TimedEmbedding> extractEmbeddings(const std::vector<float>& audio, const SegmentationOutput& segmentation,
                                                  std::stop_token stop = {}) const;
    std::vector<TimedEmbedding> extractEmbeddings(const AudioSampleSource& audioSource,
                                                  const SegmentationOutput& segmentation,
                                                  std::stop_token stop = {}) const;
    // Consumes the stream in order while it is still being produced; returns the embeddings in
    // window arrival order and, within a window, by local speaker. Throws CancellationError
    // when `stop` fires (checked before each window and between PLDA batches), the stream's
    // own error, OfflineDiarizationError(processingFailed) for model outputs that do not fit,
    // and the models', the source's and the allocator's errors; nothing is returned then.
    std::vector<TimedEmbedding> extractEmbeddings(const AudioSampleSource& audioSource,
                                                  SegmentationChunkStream& segmentationStream,
                                                  std::stop_token stop = {}) const;

    // The raw (not projected) embedding of at most one window of audio from the span's start,
    // with the weight frames its length covers switched on. Throws processingFailed
    // "embedSpan: empty span [<start>s, <end>s)" when the span holds no sample.
    std::vector<float> embedSpan(const AudioSampleSource& audioSource, double startSeconds, double endSeconds) const;

private:
    friend struct OfflineEmbeddingExtractorTestAccess;

    std::shared_ptr<platform::coreml::MLMultiArray> prepareFbankInput(const float* chunkPointer,
                                                                      std::int64_t length) const;
    std::vector<std::shared_ptr<platform::coreml::MLMultiArray>> runFbankBatch(
        const std::vector<std::shared_ptr<platform::coreml::MLMultiArray>>& audioArrays) const;
    std::shared_ptr<platform::coreml::MLMultiArray> runFbankModel(
        const std::shared_ptr<platform::coreml::MLMultiArray>& audioArray) const;
    std::shared_ptr<platform::coreml::MLMultiArray> prepareWeightsInput(const std::vector<float>& weights) const;
    std::vector<float> runEmbeddingModel(const std::shared_ptr<platform::coreml::MLMultiArray>& fbankFeatures,
                                         const std::shared_ptr<platform::coreml::MLMultiArray>& weightsArray) const;

    using Constraint = std::optional<platform::coreml::MLMultiArrayConstraint>;
    static std::int64_t resolveElementCount(const Constraint& constraint, std::int64_t fallback);
    static std::int64_t dimensionHint(const Constraint& constraint);
    static std::vector<std::int64_t> sanitizedShape(const Constraint& constraint,
                                                    const std::vector<std::int64_t>& fallback);
    static std::vector<std::int64_t> sanitizedShape(const std::vector<std::int64_t>& dimensions,
                                                    const std::vector<std::int64_t>& fallback);
    static void emitProfileLog(std::string_view message);
};

}  // namespace aurivox
