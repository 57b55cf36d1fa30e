#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "aurivox/diarizer/DiarizationResult.h"
#include "aurivox/diarizer/DiarizerConfig.h"
#include "aurivox/diarizer/DiarizerModels.h"
#include "aurivox/diarizer/clustering/Speaker.h"
#include "aurivox/diarizer/detail/ChunkSegments.h"
#include "aurivox/diarizer/clustering/SpeakerManager.h"
#include "aurivox/diarizer/extraction/EmbeddingExtractor.h"
#include "aurivox/diarizer/segmentation/AudioValidation.h"
#include "aurivox/diarizer/segmentation/SegmentationProcessor.h"
#include "aurivox/shared/ANEMemoryOptimizer.h"
#include "aurivox/shared/AppLogger.h"

namespace aurivox {

// Who spoke when in a stream of mono 16 kHz samples: the samples are cut into fixed chunks
// (10 s by default), each chunk is segmented into up to three local speakers, each local
// speaker gets one embedding from its frames without overlap, and each sufficiently active
// local speaker is assigned to a global speaker of the speaker database, whose id labels its
// timed segments. The database lives as long as the manager, so voices found in one chunk or
// call are recognised in later ones; callers may seed it beforehand and read it afterwards.
//
// The segmentation input is always 160,000 samples and the frame step always 0.016875 s;
// the sample rate only scales the chunk length, the overlap and the chunk start times.
//
// No lock and no queue: every operation runs on the caller's thread (progress callbacks
// too), and one manager serves one thread at a time.
class DiarizerManager final {
public:
    using ProgressHandler = std::function<void(double fraction)>;

    static constexpr int segmentationInputLength = 160000;
    static constexpr double frameStep = 0.016875;
    static constexpr double windowDuration = 0.0619375;

    explicit DiarizerManager(const DiarizerConfig& config = DiarizerConfig::defaultConfig());

    bool isAvailable() const { return models_.has_value(); }
    std::shared_ptr<platform::coreml::MLModel> segmentationModel() const;

    // Takes the loaded models (replacing earlier ones) and makes a new embedding extractor on
    // the embedding model. The speaker database is left as it is.
    void initialize(DiarizerModels models);
    // Drops the models; the extractor and the speaker database stay.
    void cleanup();

    // The whole input, chunk after chunk. `atTime` is added to every time. The progress
    // handler sees min(chunk start + step, total) / total after each chunk, then 1.0.
    // Throws DiarizerError(notInitialized) without models, DiarizerError(processingFailed)
    // for a configuration that cannot work (before any chunk runs), and the models' errors;
    // no partial result is ever returned.
    DiarizationResult performCompleteDiarization(std::span<const float> samples, int sampleRate = 16000,
                                                 double atTime = 0, const ProgressHandler& progressHandler = {});

    // One 256-value embedding (not normalised) from the first 160,000 samples, shorter input
    // repeated to fill them, over every frame. Throws notInitialized, processingFailed when
    // the segmentation model does not declare its frame count, embeddingExtractionFailed.
    std::vector<float> extractSpeakerEmbedding(std::span<const float> samples);

    bool validateEmbedding(const std::vector<float>& embedding) const;
    AudioValidationResult validateAudio(std::span<const float> samples) const;

    // Seeds the database: stored ids are skipped, stored permanent speakers kept.
    void initializeKnownSpeakers(const std::vector<Speaker>& speakers);

    SegmentationProcessor& segmentationProcessor() { return segmentationProcessor_; }
    const std::shared_ptr<EmbeddingExtractor>& embeddingExtractor() const { return embeddingExtractor_; }
    void setEmbeddingExtractor(std::shared_ptr<EmbeddingExtractor> extractor) {
        embeddingExtractor_ = std::move(extractor);
    }
    SpeakerManager& speakerManager() { return speakerManager_; }
    const SpeakerManager& speakerManager() const { return speakerManager_; }

private:
    struct ChunkTimings {
        double segmentation = 0;
        double embeddingExtraction = 0;
        double speakerClustering = 0;
    };
    struct ChunkResult {
        std::vector<TimedSpeakerSegment> segments;
        ChunkTimings timings;
    };
    using Frames = std::vector<std::vector<float>>;

    ChunkResult processChunkWithSpeakerTracking(std::span<const float> chunk, std::vector<float>& buffer,
                                                std::int64_t chunkSize, double chunkStartTime);
    static std::vector<float> calculateSpeakerActivities(const Frames& frames);
    std::vector<TimedSpeakerSegment> createTimedSegments(const Frames& frames, const detail::SlidingWindow& window,
                                                         const std::vector<std::vector<float>>& embeddings,
                                                         const std::vector<std::string>& speakerIds,
                                                         const std::vector<float>& activities) const;

    AppLogger logger_;
    DiarizerConfig config_;
    std::optional<DiarizerModels> models_;
    SegmentationProcessor segmentationProcessor_;
    std::shared_ptr<EmbeddingExtractor> embeddingExtractor_;
    AudioValidation audioValidation_;
    ANEMemoryOptimizer memoryOptimizer_;
    SpeakerManager speakerManager_;
};

}  // namespace aurivox
