/*
 * Moves audio through three stages: session_ queues samples and cuts model inputs, model_ turns
 * each input into per-slot rows, and timeline_ takes the rows of a whole run in one update. The
 * streaming, whole-recording, finalizing and enrolment calls all end in runChunks and differ in
 * what they queue, pad or reset before it. framesFedToModel_ decides which leading rows are
 * warm-up, so it has to restart together with the stream. finalized_ makes a second
 * finalizeSession do nothing until initialize, runComplete, reset or cleanup clears it.
 */
#include "aurivox/diarizer/lseend/LSEENDDiarizer.h"

#include <algorithm>
#include <map>
#include <set>

#include "aurivox/diarizer/lseend/LSEENDError.h"
#include "aurivox/shared/LogCategory.h"

namespace aurivox {

namespace {

// The model's slot count and frame duration replace the caller's, since the rows given to the
// timeline are maxSpeakers wide and one model frame long. The other settings pass through.
DiarizerTimelineConfig withModelFrames(DiarizerTimelineConfig config, const LSEENDMetadata& metadata) {
    config.numSpeakers = metadata.maxSpeakers;
    config.frameDurationSeconds = metadata.frameDurationSeconds;
    return config;
}

DiarizerTimelineConfig unattachedConfig(const std::optional<DiarizerTimelineConfig>& given) {
    return given ? *given : DiarizerTimelineConfig::makeDefault(1, 0.1f);
}

}  // namespace

LSEENDDiarizer::LSEENDDiarizer(std::optional<DiarizerTimelineConfig> timelineConfig)
    : timeline_(std::make_shared<DiarizerTimeline>(unattachedConfig(timelineConfig))),
      timelineConfig_(unattachedConfig(timelineConfig)),
      logger_(LogCategory::lseendDiarizer) {}

// The delegated constructor first builds a placeholder timeline. attach then replaces it with one
// made from timelineConfig_, which is why the configuration is corrected before attach runs.
LSEENDDiarizer::LSEENDDiarizer(std::shared_ptr<LSEENDModel> model, std::optional<DiarizerTimelineConfig> timelineConfig)
    : LSEENDDiarizer(timelineConfig) {
    if (!model) throw LSEENDError::notInitialized();
    const LSEENDMetadata& metadata = model->metadata();
    timelineConfig_ = withModelFrames(
        timelineConfig ? *timelineConfig : DiarizerTimelineConfig::makeDefault(metadata.maxSpeakers, metadata.frameDurationSeconds),
        metadata);
    auto session = std::make_shared<LSEENDFeatureProvider>(metadata);
    attach(std::move(model), std::move(session));
}

LSEENDDiarizer::LSEENDDiarizer(ModelNames::LSEEND::Variant variant, ModelNames::LSEEND::StepSize stepSize,
                               std::optional<DiarizerTimelineConfig> timelineConfig)
    : LSEENDDiarizer(LSEENDModel::loadFromHuggingFace(variant, stepSize, std::nullopt,
                                                      platform::coreml::MLComputeUnits::cpuOnly),
                     std::move(timelineConfig)) {}

void LSEENDDiarizer::attach(std::shared_ptr<LSEENDModel> model, std::shared_ptr<LSEENDFeatureProvider> session) {
    // The reference stays valid after the move below, because moving the shared pointer hands over
    // ownership and leaves the model object where it is.
    const LSEENDMetadata& metadata = model->metadata();
    model_ = std::move(model);
    session_ = std::move(session);
    timeline_ = std::make_shared<DiarizerTimeline>(timelineConfig_);
    targetSampleRate_ = metadata.sampleRate;
    // Frames per second: a frame duration of 0.1 s gives about 10.
    modelFrameHz_ = 1.0 / static_cast<double>(metadata.frameDurationSeconds);
    numSpeakers_ = metadata.maxSpeakers;
    isAvailable_ = true;
}

void LSEENDDiarizer::initialize(std::shared_ptr<LSEENDModel> model) {
    if (!model) throw LSEENDError::notInitialized();
    // Built before any member changes, so metadata the front end rejects leaves the current model,
    // stream and timeline in place.
    auto session = std::make_shared<LSEENDFeatureProvider>(model->metadata());
    timelineConfig_ = withModelFrames(timelineConfig_, model->metadata());
    // The session pointer is copied here, not moved, because the next line still uses it.
    attach(std::move(model), session);
    session->reset();
    framesFedToModel_ = 0;
    finalized_ = false;
}

void LSEENDDiarizer::initialize(ModelNames::LSEEND::Variant variant, ModelNames::LSEEND::StepSize stepSize,
                                const std::optional<std::filesystem::path>& cacheDirectory,
                                platform::coreml::MLComputeUnits computeUnits,
                                const DownloadProgress::Handler& progressHandler, std::stop_token stop) {
    initialize(LSEENDModel::loadFromHuggingFace(variant, stepSize, cacheDirectory, computeUnits, progressHandler,
                                                std::move(stop)));
}

// Can be lower than framesFedToModel_, which also counts the warm-up frames that never reach the
// timeline.
std::int64_t LSEENDDiarizer::numFramesProcessed() const { return timeline_->numFinalizedFrames(); }

void LSEENDDiarizer::requireModel() const {
    if (!session_ || !model_) throw LSEENDError::notInitialized();
}

void LSEENDDiarizer::addAudio(std::span<const float> samples, std::optional<double> sourceSampleRate) {
    if (samples.empty()) return;
    // Testing session_ alone is enough: attach sets it together with model_, and cleanup clears
    // both.
    if (!session_) throw LSEENDError::notInitialized();
    // Eager preprocessing turns whole audio chunks into mel frames now, so the readyChunks figure
    // runChunks starts from already includes this audio.
    session_->enqueueAudio(samples, sourceSampleRate, true);
}

std::optional<DiarizerTimelineUpdate> LSEENDDiarizer::process() { return runChunks(true, {}); }

std::optional<DiarizerTimelineUpdate> LSEENDDiarizer::process(std::span<const float> samples,
                                                              std::optional<double> sourceSampleRate) {
    addAudio(samples, sourceSampleRate);
    return process();
}

// Runs the front end dry and hands all rows to the timeline at once. With countingWarmup the
// warm-up length comes from framesFedToModel_, which also advances; without it, the length the
// front end put into the input stands and the counter is left alone, as enrolment needs.
std::optional<DiarizerTimelineUpdate> LSEENDDiarizer::runChunks(bool countingWarmup, const ProgressCallback& progress) {
    requireModel();
    const LSEENDMetadata& metadata = model_->metadata();
    const std::int64_t samplesPerChunk = metadata.hopLength * metadata.subsampling * metadata.chunkSize;
    // Used for the reservation and the progress total only. The loop itself ends when
    // emitNextChunk returns null.
    const std::int64_t expectedChunks = session_->readyChunks();
    std::vector<float> predictions;
    predictions.reserve(static_cast<std::size_t>(expectedChunks * metadata.chunkSize * metadata.maxSpeakers));
    try {
        std::int64_t chunksDone = 0;
        // The front end returns the same input object each time and overwrites it on the next
        // call, so predict has to be done with a chunk before another is asked for.
        while (const auto input = session_->emitNextChunk()) {
            if (countingWarmup) {
                // Clamped to 0..chunkSize, so a delay longer than one chunk spreads over several.
                // With convDelay 9 and chunkSize 4, the chunks drop 4, 4, 1 and then 0 frames.
                input->setWarmupFrames(std::max<std::int64_t>(
                    0, std::min(metadata.chunkSize, metadata.convDelay - framesFedToModel_)));
                framesFedToModel_ += metadata.chunkSize;
            }
            {  // the chunk's temporaries end here, not with the run
                const std::vector<float> rows = model_->predict(*input);
                predictions.insert(predictions.end(), rows.begin(), rows.end());
            }
            ++chunksDone;
            // An exception from the callback takes the same path as a model error: the rows
            // collected so far still reach the timeline before it passes on.
            if (progress) progress(chunksDone * samplesPerChunk, expectedChunks * samplesPerChunk, chunksDone);
        }
    } catch (...) {
        // The chunks already run are the stream's frames: the timeline takes them before the
        // error goes on, so the frames of later calls keep their true positions.
        if (!predictions.empty()) {
            try {
                timeline_->addPredictions(std::move(predictions), {});
            } catch (...) {
                // The first error is the one to report.
            }
        }
        // The inner handler has been left by now, so this rethrows the error from the loop and not
        // one from addPredictions.
        throw;
    }
    // Also the result when chunks did run but all their frames were warm-up, so an empty return
    // does not prove that the model was idle.
    if (predictions.empty()) return std::nullopt;
    return timeline_->addPredictions(std::move(predictions), {});
}

// The silence has to be queued before the run, and the run has to reach the timeline before it is
// finalized. The flag is set last, so an error in any of these steps leaves the session
// unfinalized.
std::optional<DiarizerTimelineUpdate> LSEENDDiarizer::finalizeSession() {
    if (finalized_) return std::nullopt;
    if (!session_) throw LSEENDError::notInitialized();
    session_->drainRightContextWithSilence(true);
    auto update = runChunks(true, {});
    timeline_->finalize();
    finalized_ = true;
    return update;
}

std::shared_ptr<DiarizerTimeline> LSEENDDiarizer::runComplete(std::optional<bool> keepingEnrolledSpeakers,
                                                              bool finalizeOnCompletion,
                                                              const ProgressCallback& progress,
                                                              const std::function<void()>& feed) {
    requireModel();
    // Decided before the timeline is reset below, which would remove the segments this default
    // depends on.
    const bool keep = keepingEnrolledSpeakers ? *keepingEnrolledSpeakers : !timeline_->hasSegments();
    session_->reset();
    framesFedToModel_ = 0;
    finalized_ = false;
    timeline_->reset(keep);
    // Audio enters only after the reset, which would otherwise empty the queues it had just
    // filled.
    feed();
    // Padding before the run lets real audio and silence go through in one pass, and the progress
    // total then covers the silence too.
    if (finalizeOnCompletion) session_->drainRightContextWithSilence(true);
    runChunks(true, progress);
    if (finalizeOnCompletion) {
        timeline_->finalize();
        finalized_ = true;
    }
    // This is the diarizer's own timeline, not a copy, so later calls on the diarizer show up in
    // it.
    return timeline_;
}

std::shared_ptr<DiarizerTimeline> LSEENDDiarizer::processComplete(std::span<const float> samples,
                                                                  std::optional<double> sourceSampleRate,
                                                                  std::optional<bool> keepingEnrolledSpeakers,
                                                                  bool finalizeOnCompletion,
                                                                  ProgressCallback progressCallback) {
    // Capturing by reference is fine because runComplete calls the lambda before it returns.
    return runComplete(keepingEnrolledSpeakers, finalizeOnCompletion, progressCallback,
                       [&] { addAudio(samples, sourceSampleRate); });
}

std::shared_ptr<DiarizerTimeline> LSEENDDiarizer::processComplete(const std::filesystem::path& audioFile,
                                                                  std::optional<bool> keepingEnrolledSpeakers,
                                                                  bool finalizeOnCompletion,
                                                                  ProgressCallback progressCallback) {
    return runComplete(keepingEnrolledSpeakers, finalizeOnCompletion, progressCallback,
                       [&] { session_->enqueueAudioFile(audioFile); });
}

void LSEENDDiarizer::reset() {
    // The check lets reset work without a model; the timeline is still emptied.
    if (session_) session_->reset();
    framesFedToModel_ = 0;
    finalized_ = false;
    timeline_->reset(false);
}

void LSEENDDiarizer::cleanup() {
    // Clears the front end before letting go of it, because session() hands out the shared pointer
    // and another holder may keep the object alive.
    if (session_) session_->reset();
    framesFedToModel_ = 0;
    finalized_ = false;
    model_.reset();
    session_.reset();
    modelFrameHz_.reset();
    numSpeakers_.reset();
    targetSampleRate_.reset();
    isAvailable_ = false;
}

// Works on the live stream and undoes everything on failure. The current stream is padded out and
// run, then the voice is run, the slot with the best claim is picked, and the name is applied.
// Both runs write to the timeline, which is afterwards either reset with its speakers kept or
// rolled back.
std::shared_ptr<DiarizerSpeaker> LSEENDDiarizer::enrollSpeaker(std::span<const float> samples,
                                                               std::optional<double> sourceSampleRate,
                                                               std::optional<std::string> named,
                                                               bool overwritingAssignedSpeakerName) {
    if (!session_) throw LSEENDError::notInitialized();
    LSEENDFeatureProvider::Snapshot featureSnapshot = session_->takeSnapshot();
    const DiarizerTimeline::Snapshot timelineSnapshot = timeline_->takeSnapshot();
    const std::int64_t framesBefore = framesFedToModel_;
    // May run only once, since it moves the front end's snapshot away; each path that calls it
    // leaves the function straight after. Passing false puts the model's recurrent state back as
    // well.
    const auto rollback = [&] {
        session_->rollback(std::move(featureSnapshot), false);
        timeline_->rollback(timelineSnapshot, false);
        framesFedToModel_ = framesBefore;
    };
    if (timeline_->hasSegments()) {
        logger_.warning("Enrolling speaker mid session. The timeline will be reset if successful.");
    }

    std::set<std::int64_t> existingSlots;
    std::optional<DiarizerTimelineUpdate> update;
    try {
        // Finish the stream so far, so the voice starts in chunks of its own.
        session_->drainRightContextWithSilence(true);
        runChunks(true, {});
        // Read after the stream's own run, so the slots of speakers that run brought in are
        // included. With a name given, only slots whose speaker has a name count as held: if slot
        // 0 is named and slot 1 is not, the set is {0}, but {0, 1} when no name is given.
        for (const auto& [slot, speaker] : timeline_->speakers()) {
            if (!named || speaker->name) existingSlots.insert(slot);
        }
        // Not processed yet; the flushing drain on the next line handles the voice and its silence
        // together.
        session_->enqueueAudio(samples, sourceSampleRate, false);
        session_->drainRightContextWithSilence(true);
        update = runChunks(false, {});
    } catch (...) {
        rollback();
        throw;
    }
    // At least one finalized segment is required; tentative ones alone are not enough. This also
    // guarantees that scores has an entry, so chosen is set when it is dereferenced below.
    if (!update || update->finalizedSegments.empty()) {
        rollback();
        return nullptr;
    }

    std::map<std::int64_t, float> scores;
    const auto score = [&](const std::vector<DiarizerSegment>& segments) {
        for (const auto& segment : segments) {
            // Activity weighted by length, summed per slot: 0.8 over 50 frames gives 40 and beats
            // 0.9 over 30 frames, which gives 27.
            scores[segment.speakerIndex] += segment.activity * static_cast<float>(segment.endFrame - segment.startFrame);
        }
    };
    score(update->finalizedSegments);
    score(update->tentativeSegments);

    // A slot no (named) speaker holds beats one that is held; then the higher score; a tie keeps
    // the slot seen first.
    std::optional<std::int64_t> chosen;
    bool chosenIsNew = false;
    float chosenScore = 0;
    // The map runs in ascending slot order, so a tie goes to the lower slot. With scores 0:40,
    // 1:12, 2:15 and slot 0 held, slot 0 is taken first, slot 1 replaces it as unheld despite its
    // lower score, and slot 2 wins with 15 over 12.
    for (const auto& [slot, value] : scores) {
        const bool isNew = !existingSlots.contains(slot);
        if (!chosen || (isNew && !chosenIsNew) || (isNew == chosenIsNew && value > chosenScore)) {
            chosen = slot;
            chosenIsNew = isNew;
            chosenScore = value;
        }
    }

    if (overwritingAssignedSpeakerName || !named || chosenIsNew) {
        if (auto speaker = timeline_->upsertSpeaker(named, *chosen)) {
            // Only the timeline restarts. The front end and the recurrent state are left alone,
            // since they carry what was learned from the voice, while the zeroed counter makes the
            // next convDelay frames count as warm-up.
            timeline_->reset(true);
            framesFedToModel_ = 0;
            return speaker;
        }
    }
    // Reached when the chosen slot is held and its name may not be overwritten, or when
    // upsertSpeaker returned null.
    rollback();
    return nullptr;
}

}  // namespace aurivox
