#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

#include "aurivox/diarizer/sortformer/SortformerConfig.h"
#include "aurivox/diarizer/sortformer/SortformerModels.h"
#include "aurivox/diarizer/sortformer/SortformerStateUpdater.h"
#include "aurivox/diarizer/sortformer/SortformerStreamingState.h"
#include "aurivox/diarizer/timeline/Diarizer.h"
#include "aurivox/diarizer/timeline/DiarizerTimelineConfig.h"
#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/AudioMelSpectrogram.h"

namespace aurivox {

// The streaming Sortformer diarizer. Audio arrives in pieces of any size; it becomes log-mel
// frames incrementally (the frames of a centred analysis of the whole stream), the frames
// become model chunks with left and right context, and each chunk runs through the model with
// the carried speaker cache and FIFO; the per-frame probabilities go to the timeline, which
// turns them into speaker segments. Also diarizes whole recordings, finalises a session and
// enrols known speakers from a sample of their voice.
//
// Threads: one lock guards every mutable field and is held for the whole of each operation,
// model runs included; the timeline's lock is taken inside it, never the other way round.
// Rate conversion, file reading and model loading run before the lock is taken.
//
// Cancellation: the forms that take a stop token check it before every model call and throw
// platform::foundation::CancellationError once it is requested.
class SortformerDiarizer final : public Diarizer {
public:
    using MLComputeUnits = platform::coreml::MLComputeUnits;

    explicit SortformerDiarizer(SortformerConfig config = SortformerConfig(),
                                DiarizerTimelineConfig timelineConfig = DiarizerTimelineConfig::sortformerDefault());

    // Loads an uncompiled model package and installs it (fresh state, empty timeline).
    void initialize(const std::filesystem::path& mainModelPath, std::optional<MLComputeUnits> computeUnits = std::nullopt);
    void initialize(SortformerModels models);

    bool isAvailable() const override;
    std::int64_t numFramesProcessed() const override;
    std::optional<std::int64_t> targetSampleRate() const override { return config_.sampleRate; }
    std::optional<double> modelFrameHz() const override { return 1.0 / config_.frameDurationSeconds(); }
    std::optional<std::int64_t> numSpeakers() const override { return config_.numSpeakers; }
    std::shared_ptr<DiarizerTimeline> timeline() const override;
    const SortformerConfig& config() const { return config_; }
    // A copy of the carried queues.
    SortformerStreamingState state() const;

    // Samples already at config().sampleRate. Never throws.
    void addAudio(std::span<const float> samples);
    // Converts from the source rate first when it is given and differs.
    void addAudio(std::span<const float> samples, std::optional<double> sourceSampleRate) override;
    std::optional<DiarizerTimelineUpdate> process() override;
    std::optional<DiarizerTimelineUpdate> process(std::stop_token stop);
    std::optional<DiarizerTimelineUpdate> process(std::span<const float> samples,
                                                  std::optional<double> sourceSampleRate) override;
    std::optional<DiarizerTimelineUpdate> process(std::span<const float> samples,
                                                  std::optional<double> sourceSampleRate, std::stop_token stop);
    std::optional<DiarizerTimelineUpdate> finalizeSession() override;
    std::optional<DiarizerTimelineUpdate> finalizeSession(std::stop_token stop);

    // The progress callback gets (samples processed, total samples, chunks processed) once per
    // chunk. The frames after the last full chunk are not processed.
    std::shared_ptr<DiarizerTimeline> processComplete(std::span<const float> samples,
                                                      std::optional<double> sourceSampleRate,
                                                      std::optional<bool> keepingEnrolledSpeakers,
                                                      bool finalizeOnCompletion,
                                                      ProgressCallback progressCallback) override;
    std::shared_ptr<DiarizerTimeline> processComplete(std::span<const float> samples,
                                                      std::optional<double> sourceSampleRate,
                                                      std::optional<bool> keepingEnrolledSpeakers,
                                                      bool finalizeOnCompletion, ProgressCallback progressCallback,
                                                      std::stop_token stop);
    std::shared_ptr<DiarizerTimeline> processComplete(const std::filesystem::path& audioFile,
                                                      std::optional<bool> keepingEnrolledSpeakers,
                                                      bool finalizeOnCompletion,
                                                      ProgressCallback progressCallback) override;

    // Runs the voice through the streaming state and names the slot that spoke most. Gives
    // nothing (with a warning) for empty audio, too little audio, no speech or a refused
    // overwrite; the streaming state is then put back as it was before. Afterwards the
    // timeline has no segments and numFramesProcessed is 0.
    std::shared_ptr<DiarizerSpeaker> enrollSpeaker(std::span<const float> samples,
                                                   std::optional<double> sourceSampleRate,
                                                   std::optional<std::string> named,
                                                   bool overwritingAssignedSpeakerName) override;

    void reset() override;
    void cleanup() override;

private:
    struct ChunkRun {
        std::optional<DiarizerChunkResult> result;
        std::exception_ptr error;  // the failure that ended the run, after `result`'s chunks
    };

    std::vector<float> converted(std::span<const float> samples, std::optional<double> sourceSampleRate) const;
    void addAudioLocked(std::span<const float> samples);
    void resetMelStreamLocked();
    void resetBuffersLocked(bool keepingSpeakers);
    void preprocessAudioToFeaturesLocked();
    void emitMelFramesLocked(std::int64_t count);
    void padAndEmitRemainingMelLocked();
    bool nextChunkReadyLocked() const;
    std::optional<std::vector<float>> getNextChunkFeaturesLocked();
    ChunkRun makeStreamingChunkLocked(const std::stop_token& stop);
    std::optional<DiarizerTimelineUpdate> processLocked(const std::stop_token& stop);
    std::shared_ptr<DiarizerTimeline> processCompleteLocked(std::span<const float> samples,
                                                            std::optional<bool> keepingEnrolledSpeakers,
                                                            bool finalizeOnCompletion,
                                                            const ProgressCallback& progressCallback,
                                                            const std::stop_token& stop);
    void validateConfigMatch(const SortformerModels& models) const;
    void install(SortformerModels models);

    mutable std::mutex lock_;
    std::shared_ptr<DiarizerTimeline> timeline_;
    SortformerStreamingState state_;
    std::int64_t numFramesProcessed_ = 0;
    std::int64_t realSamplesReceived_ = 0;
    bool finalized_ = false;
    const SortformerConfig config_;
    AppLogger logger_;
    SortformerStateUpdater stateUpdater_;
    std::optional<SortformerModels> models_;
    AudioMelSpectrogram melSpectrogram_;
    std::vector<float> audioBuffer_;
    float lastAudioSample_ = 0;
    std::int64_t melFramesEmitted_ = 0;
    bool melInputExhausted_ = false;
    bool warnedDroppedAudio_ = false;
    std::vector<float> featureBuffer_;
    std::int64_t startFeat_ = 0;
    std::int64_t diarizerChunkIndex_ = 0;
};

}  // namespace aurivox
