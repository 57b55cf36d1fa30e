#pragma once

#include <functional>
#include <memory>
#include <stop_token>
#include <string_view>
#include <vector>

#include "aurivox/diarizer/offline/OfflineDiarizerConfig.h"
#include "aurivox/diarizer/offline/SegmentationChunk.h"
#include "aurivox/diarizer/offline/SegmentationOutput.h"
#include "aurivox/diarizer/offline/segmentation/SegmentationChunkContinuation.h"
#include "aurivox/shared/ANEMemoryOptimizer.h"
#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/AudioSampleSource.h"
#include "platform/coreml/MLModel.h"
#include "platform/foundation/OSSignposter.h"

namespace aurivox {

// Runs the powerset segmentation model over a whole recording in overlapping windows and
// turns every frame into normalised class log-probabilities and 0-or-1 activity weights for
// three local speakers. Each finished window goes to the callback at once, so embedding
// extraction can start before the segmentation ends.
//
// Model: "audio" [n, 1, W] (n ≤ 32 windows of W samples) in; "segments" (else "log_probs",
// else the first multi-array output) of shape [F, C] or [n, F, C] out.
//
// Copies share the buffer pool, which guards itself; one `process` call at a time per pool
// user is what keeps the pooled inputs intact. Predictions of one call never overlap.
struct OfflineSegmentationProcessor {
    using ChunkHandler = std::function<SegmentationChunkContinuation(const SegmentationChunk&)>;

    AppLogger logger;
    platform::foundation::OSSignposter signposter;
    std::shared_ptr<ANEMemoryOptimizer> memoryOptimizer;  // the pool of model input buffers
    // The local speakers each powerset class switches on.
    std::vector<std::vector<int>> powerset;

    OfflineSegmentationProcessor();

    // Segments the source (mono samples at config.segmentation.sampleRate), on the calling
    // thread. The callback, when given, receives every window in order, before the next one
    // is handled, until it answers stop. `stop` is checked before each batch, before its
    // prediction and after its outputs (CancellationError). Throws OfflineDiarizationError
    // (noSpeechDetected for an empty source, processingFailed for a missing or misshapen
    // output), the model's errors and DiarizerError(memoryAllocationFailed).
    SegmentationOutput process(const AudioSampleSource& audioSource,
                               const platform::coreml::MLModel& segmentationModel,
                               const OfflineDiarizerConfig& config, const ChunkHandler& chunkHandler = {},
                               std::stop_token stop = {}) const;

private:
    static void emitProfileLog(std::string_view message);
};

}  // namespace aurivox
