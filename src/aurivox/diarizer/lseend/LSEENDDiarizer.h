#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <string>

#include "aurivox/diarizer/lseend/LSEENDFeatureProvider.h"
#include "aurivox/diarizer/lseend/LSEENDModel.h"
#include "aurivox/diarizer/timeline/Diarizer.h"
#include "aurivox/diarizer/timeline/DiarizerTimelineConfig.h"
#include "aurivox/modelnames/LSEENDStepSize.h"
#include "aurivox/modelnames/LSEENDVariant.h"
#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/download/DownloadProgress.h"
#include "platform/coreml/MLComputeUnits.h"

namespace aurivox {

// The LS-EEND streaming diarizer: one LSEENDModel, its feature front end and a DiarizerTimeline.
// Every model chunk gives chunkSize frames of per-slot probabilities, all final at once, which
// go to the timeline as finalized predictions (the first convDelay frames after a (re)start
// are the model's warm-up and are dropped). Besides streaming: whole recordings from samples or
// a file, and speaker enrolment, where a short recording of one voice runs through the model so
// that its recurrent memory learns the voice and the slot the voice lands in takes the name.
//
// The timeline's configuration is the caller's (or the default: thresholds 0.5, no pads or
// minimums), with the slot count and frame duration always the model's once one is attached.
//
// Progress callbacks get (samples done, samples expected, chunks done), counted in chunks of
// hopLength × subsampling × chunkSize samples at the model's rate, once after every chunk.
//
// Errors: operations that need the model raise LSEENDError::notInitialized without one; the
// front end's, the model's and the timeline's errors pass on. A streaming call that fails
// part-way first hands the chunks it completed to the timeline; an enrolment that fails or
// throws leaves the diarizer as it was before (front end, model state, timeline, frame count).
//
// Threads: one caller drives the diarizer at a time (it has no lock of its own); the front end
// and the timeline lock themselves, and the timeline may be read from other threads meanwhile.
// Logs under "LSEENDDiarizer".
class LSEENDDiarizer : public Diarizer {
public:
    // Without a model: unavailable, with a timeline of the given configuration (default: one
    // slot of 0.1 s frames).
    explicit LSEENDDiarizer(std::optional<DiarizerTimelineConfig> timelineConfig = std::nullopt);
    // With a model: available at once. The front end's errors pass on.
    explicit LSEENDDiarizer(std::shared_ptr<LSEENDModel> model,
                            std::optional<DiarizerTimelineConfig> timelineConfig = std::nullopt);
    // The variant's model at the step from the hub (default cache, processor only), then as above.
    LSEENDDiarizer(ModelNames::LSEEND::Variant variant, ModelNames::LSEEND::StepSize stepSize,
                   std::optional<DiarizerTimelineConfig> timelineConfig = std::nullopt);

    // Attaches a model: a new front end (its failure changes nothing), the model's slot count and
    // frame duration in the configuration, a new timeline, a fresh stream.
    void initialize(std::shared_ptr<LSEENDModel> model);
    // LSEENDModel::loadFromHuggingFace with these arguments, then initialize(model).
    void initialize(ModelNames::LSEEND::Variant variant, ModelNames::LSEEND::StepSize stepSize,
                    const std::optional<std::filesystem::path>& cacheDirectory = std::nullopt,
                    platform::coreml::MLComputeUnits computeUnits = platform::coreml::MLComputeUnits::cpuOnly,
                    const DownloadProgress::Handler& progressHandler = {}, std::stop_token stop = {});

    bool isAvailable() const override { return isAvailable_; }
    // The timeline's finalized frames.
    std::int64_t numFramesProcessed() const override;
    std::optional<std::int64_t> targetSampleRate() const override { return targetSampleRate_; }
    std::optional<double> modelFrameHz() const override { return modelFrameHz_; }
    std::optional<std::int64_t> numSpeakers() const override { return numSpeakers_; }
    std::shared_ptr<DiarizerTimeline> timeline() const override { return timeline_; }
    void setTimeline(std::shared_ptr<DiarizerTimeline> timeline) { timeline_ = std::move(timeline); }

    const std::shared_ptr<LSEENDModel>& model() const { return model_; }
    const std::shared_ptr<LSEENDFeatureProvider>& session() const { return session_; }
    const DiarizerTimelineConfig& timelineConfig() const { return timelineConfig_; }
    // Model frames fed since the stream (re)started.
    std::int64_t framesFedToModel() const { return framesFedToModel_; }
    bool isFinalized() const { return finalized_; }

    // Queues the audio and turns whole audio chunks into mel frames. Empty audio does nothing,
    // not even the check for a model.
    void addAudio(std::span<const float> samples, std::optional<double> sourceSampleRate) override;
    // Runs every ready chunk; all of them reach the timeline in one update (none without chunks).
    std::optional<DiarizerTimelineUpdate> process() override;
    std::optional<DiarizerTimelineUpdate> process(std::span<const float> samples,
                                                  std::optional<double> sourceSampleRate) override;
    // A whole recording from a fresh stream: the timeline keeps its speakers when asked, or
    // (not asked) exactly when it has no segments yet, so speakers placed by enrolment survive a
    // first run and a second run starts clean. With finalizeOnCompletion the tail is padded with
    // silence and the timeline finalised. A failure to read the audio is thrown after the reset.
    std::shared_ptr<DiarizerTimeline> processComplete(std::span<const float> samples,
                                                      std::optional<double> sourceSampleRate,
                                                      std::optional<bool> keepingEnrolledSpeakers,
                                                      bool finalizeOnCompletion,
                                                      ProgressCallback progressCallback) override;
    std::shared_ptr<DiarizerTimeline> processComplete(const std::filesystem::path& audioFile,
                                                      std::optional<bool> keepingEnrolledSpeakers,
                                                      bool finalizeOnCompletion,
                                                      ProgressCallback progressCallback) override;
    // A new stream with the same model and an empty timeline (no speakers kept).
    void reset() override;
    // Detaches the model (unavailable again); the timeline stays for the caller to read.
    void cleanup() override;
    // Runs the voice through the model (after finishing the current stream) and names the slot
    // it lands in: a slot no named speaker holds (any slot without a name given) before one that
    // does, the higher activity × frames within each group. The name goes to a slot whose speaker
    // already has one only with overwritingAssignedSpeakerName. On success the timeline starts
    // again at frame 0 with every speaker kept, and the model goes on from the state the voice
    // left; otherwise (no speech, a refused rename, an error) everything is as before and
    // nothing is returned (or the error passes on).
    std::shared_ptr<DiarizerSpeaker> enrollSpeaker(std::span<const float> samples,
                                                   std::optional<double> sourceSampleRate,
                                                   std::optional<std::string> named,
                                                   bool overwritingAssignedSpeakerName) override;
    // Pads the tail with silence so the last real frames come out, runs them and finalises the
    // timeline; nothing (and the timeline untouched) when already finalised.
    std::optional<DiarizerTimelineUpdate> finalizeSession() override;

private:
    void attach(std::shared_ptr<LSEENDModel> model, std::shared_ptr<LSEENDFeatureProvider> session);
    std::optional<DiarizerTimelineUpdate> runChunks(bool countingWarmup, const ProgressCallback& progress);
    std::shared_ptr<DiarizerTimeline> runComplete(std::optional<bool> keepingEnrolledSpeakers,
                                                  bool finalizeOnCompletion, const ProgressCallback& progress,
                                                  const std::function<void()>& feed);
    void requireModel() const;

    std::shared_ptr<LSEENDModel> model_;
    std::shared_ptr<LSEENDFeatureProvider> session_;
    std::shared_ptr<DiarizerTimeline> timeline_;
    bool isAvailable_ = false;
    std::optional<std::int64_t> targetSampleRate_;
    std::optional<double> modelFrameHz_;
    std::optional<std::int64_t> numSpeakers_;
    std::int64_t framesFedToModel_ = 0;
    DiarizerTimelineConfig timelineConfig_;
    bool finalized_ = false;
    AppLogger logger_;
};

}  // namespace aurivox
