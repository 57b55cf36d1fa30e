#pragma once

#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "aurivox/shared/ANEMemoryOptimizer.h"
#include "aurivox/shared/AppLogger.h"
#include "platform/coreml/MLFeatureProvider.h"
#include "platform/coreml/MLModel.h"

namespace aurivox {

// Runs the segmentation model on one chunk and decodes its seven powerset class scores per
// frame (silence, each of three local speakers alone, each pair) into three 0-or-1 speaker
// values per frame: batches (one) x frames x 3.
class SegmentationProcessor {
public:
    using Segments = std::vector<std::vector<std::vector<float>>>;
    using Output = std::pair<Segments, std::shared_ptr<platform::coreml::MLFeatureProvider>>;

    // The speakers each class switches on, by class index.
    static const std::vector<std::vector<int>>& powersetTable();

    SegmentationProcessor();

    // The model sees the first `chunkSize` samples of the chunk as "audio" [1, 1, chunkSize],
    // zero-padded when the chunk is shorter. Returns the binarized segments of the first batch
    // of "segments" and the model's output. Throws the model's error unchanged,
    // DiarizerError(memoryAllocationFailed), and DiarizerError(processingFailed) when
    // "segments" is missing, has fewer than three dimensions or lets a class above 6 win.
    Output getSegments(std::span<const float> audioChunk, const platform::coreml::MLModel& segmentationModel,
                       int chunkSize);

private:
    std::vector<std::vector<float>> processSegmentsOptimized(const platform::coreml::MLMultiArray& output) const;
    Segments powersetConversionOptimized(const Segments& scores);
    static Segments powersetConversionFallback(const Segments& scores);

    AppLogger logger_;
    ANEMemoryOptimizer memoryOptimizer_;
    std::shared_ptr<platform::coreml::MLMultiArray> audioInput_;  // "audio", refilled on every call
};

}  // namespace aurivox
