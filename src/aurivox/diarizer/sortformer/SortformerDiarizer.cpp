/*
 * Turns audio into speaker activity on a timeline, either as a stream or for a whole recording.
 * Streamed samples collect in an audio buffer, become mel frames in a feature buffer, and are cut
 * into overlapping chunks for the model; the state updater then splits its output into confirmed
 * and tentative frames for the timeline. Whole recordings get their chunks from a feature loader,
 * while enrolment sends a voice sample down the streaming path and keeps the resulting state.
 * Methods whose names end in Locked expect the caller to hold the lock. Models must be installed
 * before anything is processed, and a finalized session takes no more audio until a reset.
 */
#include "aurivox/diarizer/sortformer/SortformerDiarizer.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <set>

#include "aurivox/diarizer/sortformer/SortformerError.h"
#include "aurivox/diarizer/sortformer/detail/LogText.h"
#include "aurivox/diarizer/sortformer/SortformerFeatureLoader.h"
#include "aurivox/diarizer/sortformer/detail/SortformerMel.h"
#include "aurivox/shared/AudioConverter.h"
#include "aurivox/shared/LogCategory.h"
#include "platform/foundation/CancellationError.h"

namespace aurivox {
namespace {

std::string who(const std::optional<std::string>& name) { return name ? "named '" + *name + "'" : "(no name)"; }

void append(std::vector<float>& to, const std::vector<float>& values) {
    to.insert(to.end(), values.begin(), values.end());
}

}  // namespace

SortformerDiarizer::SortformerDiarizer(SortformerConfig config, DiarizerTimelineConfig timelineConfig)
    : state_(config),
      config_(std::move(config)),
      logger_(LogCategory::sortformerDiarizer),
      stateUpdater_(config_),
      melSpectrogram_(detail::makeSortformerMel()) {
    // Overrides the caller's value: predictions are flat arrays with one value per speaker and
    // frame, so the timeline has to use the same row width as the model.
    timelineConfig.numSpeakers = config_.numSpeakers;
    timeline_ = std::make_shared<DiarizerTimeline>(timelineConfig);
    resetMelStreamLocked();
}

// Loading and configuration -----------------------------------------------------------------

void SortformerDiarizer::initialize(const std::filesystem::path& mainModelPath,
                                    std::optional<MLComputeUnits> computeUnits) {
    logger_.info("Initializing Sortformer diarizer (combined pipeline mode)");
    // Loading runs before the lock is taken in install, so other calls are not held up by it, and
    // if it throws, the models and state in use stay as they were.
    SortformerModels models = SortformerModels::load(config_, mainModelPath, computeUnits);
    validateConfigMatch(models);
    const double duration = models.compilationDuration;
    install(std::move(models));
    logger_.info("Sortformer initialized in " + detail::fixedDecimals(duration, 2) + "s");
}

void SortformerDiarizer::initialize(SortformerModels models) {
    validateConfigMatch(models);
    install(std::move(models));
    logger_.info("Sortformer initialized with pre-loaded models");
}

// Swaps in the models and starts over under one lock, so no chunk can run with new models on the
// old state. The timeline is emptied too, enrolled speakers included.
void SortformerDiarizer::install(SortformerModels models) {
    std::lock_guard hold(lock_);
    models_ = std::move(models);
    state_ = SortformerStreamingState(config_);
    resetBuffersLocked(false);
}

// Compares the five lengths that the model carries with those of this diarizer. Models without
// embedded settings pass unchecked. A mismatch is reported in the log and not thrown, so the
// caller goes on to install the models.
void SortformerDiarizer::validateConfigMatch(const SortformerModels& models) const {
    const auto embedded = models.embeddedConfig();
    if (!embedded) return;
    const SortformerModels::EmbeddedConfig mine{config_.chunkLen, config_.chunkLeftContext, config_.chunkRightContext,
                                                config_.fifoLen, config_.spkcacheLen};
    if (*embedded == mine) return;
    const auto describe = [](const SortformerModels::EmbeddedConfig& c) {
        return "(chunkLen=" + std::to_string(c.chunkLen) + ", leftCtx=" + std::to_string(c.chunkLeftContext) +
               ", rightCtx=" + std::to_string(c.chunkRightContext) + ", fifoLen=" + std::to_string(c.fifoLen) +
               ", spkcacheLen=" + std::to_string(c.spkcacheLen) + ")";
    };
    logger_.error("Sortformer config mismatch \u2014 diarizer config does not match the loaded model. This produces "
                  "incorrect and much slower diarization. diarizer" +
                  describe(mine) + " vs model" + describe(*embedded) +
                  ". Construct SortformerDiarizer with the SortformerConfig matching the model variant.");
}

// Properties ----------------------------------------------------------------------------------

bool SortformerDiarizer::isAvailable() const {
    std::lock_guard hold(lock_);
    return models_.has_value();
}

std::int64_t SortformerDiarizer::numFramesProcessed() const {
    std::lock_guard hold(lock_);
    return numFramesProcessed_;
}

// Hands out the live timeline, not a snapshot: later processing and resets change the object the
// caller holds.
std::shared_ptr<DiarizerTimeline> SortformerDiarizer::timeline() const {
    std::lock_guard hold(lock_);
    return timeline_;
}

SortformerStreamingState SortformerDiarizer::state() const {
    std::lock_guard hold(lock_);
    return state_;
}

// Resets ----------------------------------------------------------------------------------------

void SortformerDiarizer::resetMelStreamLocked() {
    // Drops all audio and mel progress but leaves the speaker state, the frame counters and the
    // timeline alone. Enrolment depends on this split when it clears its own audio and keeps what
    // the state has learned.
    featureBuffer_.clear();
    startFeat_ = 0;
    lastAudioSample_ = 0;
    melFramesEmitted_ = 0;
    melInputExhausted_ = false;
    warnedDroppedAudio_ = false;
    realSamplesReceived_ = 0;
    // The leading zeros put the centre of the first frame on the first real sample. They are not
    // counted in realSamplesReceived_, so frame counts are worked out from real audio alone.
    audioBuffer_.assign(static_cast<std::size_t>(melSpectrogram_.nFFT() / 2), 0.0f);
}

// Does not touch state_. Callers that want a fresh speaker cache and FIFO replace it themselves,
// and processCompleteLocked uses that to keep enrolled voices.
void SortformerDiarizer::resetBuffersLocked(bool keepingSpeakers) {
    resetMelStreamLocked();
    diarizerChunkIndex_ = 0;
    numFramesProcessed_ = 0;
    finalized_ = false;
    timeline_->reset(keepingSpeakers);
    // Room for one full model chunk plus one core chunk, to limit reallocation while streaming.
    // With the fastV2_1 lengths that is (112 + 48) * 128 = 20,480 floats.
    featureBuffer_.reserve(static_cast<std::size_t>((config_.chunkMelFrames() + config_.coreFrames()) * config_.melFeatures));
}

// The loaded models stay, so streaming can go on at once with new audio from frame 0.
void SortformerDiarizer::reset() {
    std::lock_guard hold(lock_);
    state_ = SortformerStreamingState(config_);
    resetBuffersLocked(false);
    logger_.debug("Sortformer state reset");
}

// Unlike reset, this also releases the models; processing then throws notInitialized until
// initialize is called again.
void SortformerDiarizer::cleanup() {
    std::lock_guard hold(lock_);
    models_.reset();
    state_.cleanup();
    resetBuffersLocked(false);
    logger_.info("Sortformer resources cleaned up");
}

// Audio and mel frames ------------------------------------------------------------------------

std::vector<float> SortformerDiarizer::converted(std::span<const float> samples,
                                                 std::optional<double> sourceSampleRate) const {
    // An absent rate means the samples are already at the model's rate. That case and an equal
    // rate need a plain copy and no resampling.
    if (!sourceSampleRate || *sourceSampleRate == static_cast<double>(config_.sampleRate.get()))
        return std::vector<float>(samples.begin(), samples.end());
    return AudioConverter(static_cast<double>(config_.sampleRate.get()), false).resample(samples, *sourceSampleRate);
}

void SortformerDiarizer::addAudio(std::span<const float> samples) {
    std::lock_guard hold(lock_);
    addAudioLocked(samples);
}

// The resampling happens with the lock held, so a long buffer delays other calls on this diarizer.
void SortformerDiarizer::addAudio(std::span<const float> samples, std::optional<double> sourceSampleRate) {
    std::lock_guard hold(lock_);
    addAudioLocked(converted(samples, sourceSampleRate));
}

void SortformerDiarizer::addAudioLocked(std::span<const float> samples) {
    // Once the closing padding has been added, further samples would follow it and not the real
    // audio, so they are dropped. The warning appears once per stream; resetMelStreamLocked clears
    // the flag.
    if (melInputExhausted_) {
        if (!warnedDroppedAudio_) {
            logger_.warning("Audio added after finalizeSession is ignored; call reset() to start a new session");
            warnedDroppedAudio_ = true;
        }
        return;
    }
    audioBuffer_.insert(audioBuffer_.end(), samples.begin(), samples.end());
    realSamplesReceived_ += static_cast<std::int64_t>(samples.size());
    // Mel frames are computed as soon as audio arrives. Chunks are not run here but in the process
    // and finalize calls.
    preprocessAudioToFeaturesLocked();
}

void SortformerDiarizer::preprocessAudioToFeaturesLocked() {
    // 200 samples for the 400-sample window. Below that even the first frame, centred on sample 0,
    // lacks its right half.
    const std::int64_t halfWindow = config_.melWindow / 2;
    if (melInputExhausted_ || realSamplesReceived_ < halfWindow) return;
    // A frame's window reaches half a window past its centre.
    const std::int64_t available = (realSamplesReceived_ - halfWindow) / config_.melStride + 1;
    // Counts are absolute since the last reset, so the size of the incoming pieces makes no
    // difference. After 1,000 samples (1000 - 200) / 160 + 1 = 6 frames are available; if 4 were
    // emitted before, 2 are pending.
    const std::int64_t pending = available - melFramesEmitted_;
    if (pending > 0) emitMelFramesLocked(pending);
}

// Emits the next count frames and moves the audio buffer on by as many strides. Before and after
// the call, the buffer's front lies half an FFT before the centre of the next frame to emit; the
// frame counts of both callers rely on that.
void SortformerDiarizer::emitMelFramesLocked(std::int64_t count) {
    const auto frames = melSpectrogram_.computeFlatTransposed(audioBuffer_, lastAudioSample_,
                                                              AudioMelSpectrogram::PaddingMode::prePadded,
                                                              static_cast<int>(count));
    // The copy takes at most this many values, and fewer if the spectrogram returned fewer.
    const auto values = static_cast<std::size_t>(count * config_.melFeatures);
    featureBuffer_.insert(featureBuffer_.end(), frames.mel.begin(),
                          frames.mel.begin() + static_cast<std::ptrdiff_t>(std::min(values, frames.mel.size())));
    const auto consumed = std::min(audioBuffer_.size(), static_cast<std::size_t>(count * config_.melStride));
    if (consumed > 0) {
        // The last sample removed is kept, because pre-emphasis of the first sample still in the
        // buffer needs the one before it. It has to be read before the erase.
        lastAudioSample_ = audioBuffer_[consumed - 1];
        // Six frames remove 6 * 160 = 960 samples. What remains is the overlap that the next
        // frame's window reaches back into.
        audioBuffer_.erase(audioBuffer_.begin(), audioBuffer_.begin() + static_cast<std::ptrdiff_t>(consumed));
    }
    melFramesEmitted_ += count;
}

// Closes the audio input: pads the tail by half an FFT and emits the frames that were waiting for
// samples to their right. A second call does nothing, so finalizeSession can be called again after
// a failure without padding twice.
void SortformerDiarizer::padAndEmitRemainingMelLocked() {
    if (melInputExhausted_) return;
    // Set before the early returns, so a session that never received audio is closed as well.
    melInputExhausted_ = true;
    if (realSamplesReceived_ <= 0) return;
    const std::int64_t nFFT = melSpectrogram_.nFFT();
    // Frames that fit once both ends are padded by half an FFT. If nFFT were 512, 1,000 samples
    // would give (1000 + 512 - 400) / 160 + 1 = 7 frames, one more than the 6 available while
    // streaming.
    const std::int64_t total = (realSamplesReceived_ + nFFT - config_.melWindow) / config_.melStride + 1;
    const std::int64_t remaining = total - melFramesEmitted_;
    if (remaining <= 0) return;
    // Padding that is zero after pre-emphasis: each sample is the one before it times p.
    const float p = AudioMelSpectrogram::defaultPreemph;
    // Continues from the last buffered sample, since a jump to plain zeros would show up after
    // pre-emphasis as an edge in the final frames.
    float previous = audioBuffer_.empty() ? 0.0f : audioBuffer_.back();
    for (std::int64_t i = 0; i < nFFT / 2; ++i) {
        previous = (p != 0.0f && !audioBuffer_.empty()) ? previous * p : 0.0f;
        audioBuffer_.push_back(previous);
    }
    emitMelFramesLocked(remaining);
}

// Chunks --------------------------------------------------------------------------------------

bool SortformerDiarizer::nextChunkReadyLocked() const {
    // A chunk needs its core and its whole right context in the buffer. With chunkLen 6 and right
    // context 7, the first one is ready at 48 + 56 = 104 mel frames.
    const std::int64_t frames = static_cast<std::int64_t>(featureBuffer_.size()) / config_.melFeatures;
    // A core cut short by the end of the buffer passes the last test below only when the right
    // context is zero.
    const std::int64_t end = std::min(frames, startFeat_ + config_.coreFrames());
    if (startFeat_ >= end) return false;
    return frames >= end + config_.chunkRightContext * config_.subsamplingFactor;
}

// Takes the next chunk as left context, core and right context, then trims the buffer. With
// lengths 6, 1 and 7, the first chunk is frames 0 to 104 with no left context; 40 frames are
// erased and startFeat_ becomes 8. The second chunk is then the full 112 frames, and each further
// one needs 48 new frames.
std::optional<std::vector<float>> SortformerDiarizer::getNextChunkFeaturesLocked() {
    if (!nextChunkReadyLocked()) return std::nullopt;
    const std::int64_t mels = config_.melFeatures;
    const std::int64_t frames = static_cast<std::int64_t>(featureBuffer_.size()) / mels;
    const std::int64_t lc = config_.chunkLeftContext * config_.subsamplingFactor;
    const std::int64_t rc = config_.chunkRightContext * config_.subsamplingFactor;
    const std::int64_t end = std::min(frames, startFeat_ + config_.coreFrames());
    // Near the start fewer than lc frames lie before the core, so the left context shrinks to what
    // exists.
    const std::int64_t chunkStart = startFeat_ - std::min(startFeat_, lc);
    std::vector<float> chunk(featureBuffer_.begin() + chunkStart * mels, featureBuffer_.begin() + (end + rc) * mels);
    startFeat_ = end;
    // Keep lc frames for the next chunk's left context.
    if (end - lc >= 1) {
        featureBuffer_.erase(featureBuffer_.begin(), featureBuffer_.begin() + (end - lc) * mels);
        // startFeat_ is an index into the buffer and has to move down by the number of frames just
        // erased.
        startFeat_ -= end - lc;
    }
    return chunk;
}

SortformerDiarizer::ChunkRun SortformerDiarizer::makeStreamingChunkLocked(const std::stop_token& stop) {
    if (!models_) throw SortformerError::notInitialized();
    const std::int64_t n = config_.numSpeakers;
    const std::int64_t dims = config_.preEncoderDims;
    std::vector<float> finalized;
    std::int64_t finalizedFrames = 0;
    std::vector<float> tentative;
    ChunkRun run;
    try {
        while (nextChunkReadyLocked()) {
            // Checked before a chunk is taken from the buffer, so cancelling loses no features.
            // The exception is caught below and returned like any other error.
            if (stop.stop_requested()) throw platform::foundation::CancellationError();
            const std::vector<float> chunk = *getNextChunkFeaturesLocked();
            const auto length = static_cast<std::int64_t>(chunk.size()) / config_.melFeatures;
            auto output = models_->runMainModel(chunk, length, state_.spkcache, state_.spkcacheLength, state_.fifo,
                                                state_.fifoLength, config_);
            // Keeps the embeddings of the valid output frames and leaves out anything after them:
            // a chunkLength of 14 keeps at most 14 * 512 = 7,168 floats. A negative length counts
            // as zero.
            const auto kept = std::min(output.chunkEmbeddings.size(),
                                       static_cast<std::size_t>(std::max<std::int64_t>(0, dims * output.chunkLength)));
            const std::span<const float> embeddings(output.chunkEmbeddings.data(), kept);
            // The first chunk has no left context, so none may be skipped there; later chunks pass
            // the configured length. This is why diarizerChunkIndex_ has to return to 0 whenever
            // the mel stream restarts.
            auto update = stateUpdater_.streamingUpdate(state_, embeddings, output.predictions,
                                                        diarizerChunkIndex_ == 0 ? 0 : config_.chunkLeftContext,
                                                        config_.chunkRightContext);
            append(finalized, update.confirmed);
            finalizedFrames += update.confirmedFrameCount();
            // Replaced and not appended: the tentative frames of one chunk give way to the output
            // of the next, so the last chunk's are the ones that count.
            tentative = std::move(update.tentative);
            diarizerChunkIndex_ += 1;
        }
    } catch (...) {
        run.error = std::current_exception();
    }
    // Without a confirmed frame there is no result, and the loops in finalizeSession and
    // enrollSpeaker take that as the end.
    if (finalizedFrames > 0) {
        const auto tentativeFrames = static_cast<std::int64_t>(tentative.size()) / n;
        // The result starts at numFramesProcessed_, so callers must advance the counter after this
        // call and not before it.
        run.result = DiarizerChunkResult(numFramesProcessed_, std::move(finalized), finalizedFrames,
                                         std::move(tentative), tentativeFrames);
    }
    return run;
}

// Streaming -------------------------------------------------------------------------------------

std::optional<DiarizerTimelineUpdate> SortformerDiarizer::processLocked(const std::stop_token& stop) {
    // Does not throw for a failed chunk; the error is kept in run until the finished part has been
    // stored.
    ChunkRun run = makeStreamingChunkLocked(stop);
    std::optional<DiarizerTimelineUpdate> update;
    // Chunks completed before a failure still reach the timeline, so later frames keep their
    // true positions.
    if (run.result) {
        numFramesProcessed_ += run.result->finalizedFrameCount;
        update = timeline_->addChunk(*run.result);
    }
    // After an error the caller gets the exception and not the update, though the timeline already
    // contains those frames.
    if (run.error) std::rethrow_exception(run.error);
    return update;
}

std::optional<DiarizerTimelineUpdate> SortformerDiarizer::process() { return process(std::stop_token()); }

// Returns no value when the buffered audio does not yet complete a chunk; the audio stays buffered
// for a later call.
std::optional<DiarizerTimelineUpdate> SortformerDiarizer::process(std::stop_token stop) {
    std::lock_guard hold(lock_);
    return processLocked(stop);
}

std::optional<DiarizerTimelineUpdate> SortformerDiarizer::process(std::span<const float> samples,
                                                                  std::optional<double> sourceSampleRate) {
    return process(samples, sourceSampleRate, std::stop_token());
}

std::optional<DiarizerTimelineUpdate> SortformerDiarizer::process(std::span<const float> samples,
                                                                  std::optional<double> sourceSampleRate,
                                                                  std::stop_token stop) {
    // One lock covers adding and processing, so audio from another thread cannot slip in between.
    std::lock_guard hold(lock_);
    const bool dropped = melInputExhausted_;
    addAudioLocked(converted(samples, sourceSampleRate));
    // After finalization the samples were ignored, so no chunk is looked for either.
    if (dropped) return std::nullopt;
    return processLocked(stop);
}

std::optional<DiarizerTimelineUpdate> SortformerDiarizer::finalizeSession() { return finalizeSession(std::stop_token()); }

// Ends the stream: flushes the last mel frames, runs the chunks they complete, turns the remaining
// tentative frames into final ones and finalizes the timeline. If a chunk fails or the call is
// cancelled, finalized_ stays false and a further call carries on with what is left in the buffer.
std::optional<DiarizerTimelineUpdate> SortformerDiarizer::finalizeSession(std::stop_token stop) {
    std::lock_guard hold(lock_);
    if (!models_) throw SortformerError::notInitialized();
    if (finalized_) return std::nullopt;
    padAndEmitRemainingMelLocked();

    const std::int64_t n = config_.numSpeakers;
    // Remembered because the loop advances the counter, while a failure has to store the
    // accumulated frames from where they began.
    const std::int64_t startFrame = numFramesProcessed_;
    std::vector<float> accumulated;
    std::vector<float> tentative;
    bool madeChunk = false;
    for (;;) {
        ChunkRun run = makeStreamingChunkLocked(stop);
        if (run.result) {
            append(accumulated, run.result->finalizedPredictions);
            numFramesProcessed_ += run.result->finalizedFrameCount;
            // Holds the tail of the newest run, which becomes final below if nothing follows it.
            tentative = std::move(run.result->tentativePredictions);
            madeChunk = true;
        }
        if (run.error) {
            // The accumulated frames have not reached the timeline yet, so they are stored before
            // the error is passed on; the counter already includes them.
            if (!accumulated.empty()) {
                const auto frames = static_cast<std::int64_t>(accumulated.size()) / n;
                const auto tentativeFrames = static_cast<std::int64_t>(tentative.size()) / n;
                timeline_->addChunk(
                    DiarizerChunkResult(startFrame, std::move(accumulated), frames, std::move(tentative), tentativeFrames));
            }
            std::rethrow_exception(run.error);
        }
        // One run already handles all ready chunks, so a following pass without a result means the
        // features are used up.
        if (!run.result) break;
    }
    // No new chunk means the tail came from an earlier process call and is held by the timeline,
    // so it is fetched from there.
    if (!madeChunk) tentative = timeline_->tentativePredictions();
    // No later chunk can revise the tentative frames any more, so they join the confirmed ones,
    // and the counter below includes them.
    append(accumulated, tentative);
    numFramesProcessed_ += static_cast<std::int64_t>(tentative.size()) / n;

    std::optional<DiarizerTimelineUpdate> update;
    // The empty second argument leaves no tentative frames behind. With nothing to add, the
    // timeline is still finalized but the call returns no update.
    if (!accumulated.empty()) update = timeline_->addPredictions(std::move(accumulated), {});
    timeline_->finalize();
    finalized_ = true;
    return update;
}

// Whole recordings ------------------------------------------------------------------------------

std::shared_ptr<DiarizerTimeline> SortformerDiarizer::processComplete(std::span<const float> samples,
                                                                      std::optional<double> sourceSampleRate,
                                                                      std::optional<bool> keepingEnrolledSpeakers,
                                                                      bool finalizeOnCompletion,
                                                                      ProgressCallback progressCallback) {
    return processComplete(samples, sourceSampleRate, keepingEnrolledSpeakers, finalizeOnCompletion,
                           std::move(progressCallback), std::stop_token());
}

std::shared_ptr<DiarizerTimeline> SortformerDiarizer::processComplete(std::span<const float> samples,
                                                                      std::optional<double> sourceSampleRate,
                                                                      std::optional<bool> keepingEnrolledSpeakers,
                                                                      bool finalizeOnCompletion,
                                                                      ProgressCallback progressCallback,
                                                                      std::stop_token stop) {
    // Conversion comes before the lock, so resampling a long recording does not block other calls.
    const std::vector<float> audio = converted(samples, sourceSampleRate);
    std::lock_guard hold(lock_);
    return processCompleteLocked(audio, keepingEnrolledSpeakers, finalizeOnCompletion, progressCallback, stop);
}

std::shared_ptr<DiarizerTimeline> SortformerDiarizer::processComplete(const std::filesystem::path& audioFile,
                                                                      std::optional<bool> keepingEnrolledSpeakers,
                                                                      bool finalizeOnCompletion,
                                                                      ProgressCallback progressCallback) {
    const std::vector<float> audio =
        AudioConverter(static_cast<double>(config_.sampleRate.get()), false).resampleAudioFile(audioFile.string());
    std::lock_guard hold(lock_);
    // The empty stop token means that a run started from a file cannot be cancelled.
    return processCompleteLocked(audio, keepingEnrolledSpeakers, finalizeOnCompletion, progressCallback, {});
}

std::shared_ptr<DiarizerTimeline> SortformerDiarizer::processCompleteLocked(std::span<const float> samples,
                                                                            std::optional<bool> keepingEnrolledSpeakers,
                                                                            bool finalizeOnCompletion,
                                                                            const ProgressCallback& progressCallback,
                                                                            const std::stop_token& stop) {
    // Tested before any reset, so a call without models leaves the current session untouched.
    if (!models_) throw SortformerError::notInitialized();
    // Right after an enrolment (nothing streamed since) the enrolled voices stay.
    const bool keep = keepingEnrolledSpeakers.value_or(realSamplesReceived_ == 0 && diarizerChunkIndex_ == 0);
    // When voices are kept, the speaker cache and FIFO filled during enrolment go on into this
    // recording.
    if (!keep) state_ = SortformerStreamingState(config_);
    // Must come after keep has been worked out, because it zeroes both counters that decision
    // reads.
    resetBuffersLocked(keep);

    const std::int64_t n = config_.numSpeakers;
    const std::int64_t dims = config_.preEncoderDims;
    const std::int64_t s = config_.subsamplingFactor;
    const auto total = static_cast<std::int64_t>(samples.size());
    // The loader cuts the whole recording into chunks itself, so the streaming buffers stay empty
    // here.
    SortformerFeatureLoader loader(config_, samples);
    std::vector<float> confirmed;
    std::vector<float> tentative;
    while (auto chunk = loader.next()) {
        // Leaving here, or through a model error, skips the rebuild, so the timeline stays as the
        // reset above left it.
        if (stop.stop_requested()) throw platform::foundation::CancellationError();
        auto output = models_->runMainModel(chunk->chunkFeatures, chunk->chunkLength, state_.spkcache,
                                            state_.spkcacheLength, state_.fifo, state_.fifoLength, config_);
        const auto kept = std::min(output.chunkEmbeddings.size(),
                                   static_cast<std::size_t>(std::max<std::int64_t>(0, dims * output.chunkLength)));
        const std::span<const float> embeddings(output.chunkEmbeddings.data(), kept);
        // Offsets are divided down to model frames, the left one rounded to nearest and the right
        // one rounded up. Offsets of 8 and 56 give 1 and 7; a right offset of 50 at the end of a
        // recording still counts as 7.
        auto update = stateUpdater_.streamingUpdate(state_, embeddings, output.predictions,
                                                    (chunk->leftOffset + s / 2) / s, (chunk->rightOffset + s - 1) / s);
        append(confirmed, update.confirmed);
        tentative = std::move(update.tentative);
        diarizerChunkIndex_ += 1;
        // Progress is in samples: after chunk 3 with chunkLen 6 it is 3 * 48 * 160 = 23,040,
        // capped at the total because the last chunk may reach past the end. The callback runs
        // with the lock held, so a slow one holds up other calls.
        if (progressCallback)
            progressCallback(std::min(total, diarizerChunkIndex_ * config_.coreFrames() * config_.melStride), total,
                             diarizerChunkIndex_);
    }
    const auto probabilities = static_cast<std::int64_t>(confirmed.size() + tentative.size());
    // Both confirmed and tentative frames count: 400 probabilities for 4 speakers are 100 frames.
    numFramesProcessed_ = probabilities / n;
    if (config_.debugMode) {
        std::cout << "[DEBUG] Phase 2 complete: diarizerChunks=" << diarizerChunkIndex_ << ", totalProbs=" << probabilities
                  << ", totalFrames=" << numFramesProcessed_ << std::endl;
    }
    // The timeline is filled in one step after the last chunk, so progress callbacks do not see
    // partial results in it. The returned pointer is the diarizer's own timeline, which its next
    // reset clears.
    timeline_->rebuild(std::move(confirmed), std::move(tentative), keep, finalizeOnCompletion);
    return timeline_;
}

// Enrolment ---------------------------------------------------------------------------------------

std::shared_ptr<DiarizerSpeaker> SortformerDiarizer::enrollSpeaker(std::span<const float> samples,
                                                                   std::optional<double> sourceSampleRate,
                                                                   std::optional<std::string> named,
                                                                   bool overwritingAssignedSpeakerName) {
    // Plays a voice sample through the streaming path, finds the slot with the most speech and
    // gives that slot the name. Afterwards the sample's segments are wiped from the timeline, but
    // the speaker state keeps the voice, so later audio can be matched to the slot. Null means
    // that nobody was enrolled.
    const std::string whoText = who(named);
    if (samples.empty()) {
        logger_.warning("Failed to enroll speaker " + whoText + " because no speech detected");
        return nullptr;
    }
    const std::vector<float> audio = converted(samples, sourceSampleRate);
    std::lock_guard hold(lock_);
    if (!models_) throw SortformerError::notInitialized();

    if (timeline_->hasSegments())
        logger_.warning("Trying to enroll a speaker while timeline has segments; timeline will be reset");
    // Clears the segments but keeps the speakers known so far. Their slots are noted next, so that
    // slots which turn up merely because of this sample can be told apart and dropped again.
    timeline_->reset(true);
    std::set<std::int64_t> noted;
    for (const auto& [slot, speaker] : timeline_->speakers()) noted.insert(slot);
    const auto keepNoted = [&] {
        timeline_->reset([&](const DiarizerSpeaker& speaker) { return noted.contains(speaker.index); });
    };
    // A voice that is not enrolled must not steer later audio: its queues are put back.
    const SortformerStreamingState before = state_;
    // Later audio has to start at frame 0 as if the sample had not been streamed. The zeroed
    // counters are also what makes processComplete keep enrolled voices by default.
    const auto finish = [&] {
        resetMelStreamLocked();
        diarizerChunkIndex_ = 0;
        numFramesProcessed_ = 0;
    };

    std::shared_ptr<DiarizerSpeaker> enrolled;
    try {
        resetMelStreamLocked();
        diarizerChunkIndex_ = 0;
        // Fills the buffer directly and not through addAudioLocked: the whole sample is at hand,
        // so the padding step below can emit all its frames at once.
        realSamplesReceived_ = static_cast<std::int64_t>(audio.size());
        audioBuffer_.insert(audioBuffer_.end(), audio.begin(), audio.end());
        padAndEmitRemainingMelLocked();

        std::map<std::int64_t, std::int64_t> framesPerSlot;
        std::optional<DiarizerTimelineUpdate> last;
        bool madeChunk = false;
        for (;;) {
            ChunkRun run = makeStreamingChunkLocked({});
            if (run.result) {
                numFramesProcessed_ += run.result->finalizedFrameCount;
                last = timeline_->addChunk(*run.result);
                // A segment from frame 10 to frame 25 adds 15 frames to its slot.
                for (const auto& segment : last->finalizedSegments)
                    framesPerSlot[segment.speakerIndex] += segment.endFrame - segment.startFrame;
                madeChunk = true;
            }
            if (run.error) std::rethrow_exception(run.error);
            if (!run.result) break;
        }
        // Tentative segments are counted from the last update alone; adding those of earlier
        // updates would count the same speech again once it was finalized.
        if (last)
            for (const auto& segment : last->tentativeSegments)
                framesPerSlot[segment.speakerIndex] += segment.endFrame - segment.startFrame;

        // The timeline received nothing in this case, so there are no slots to drop. The required
        // length comes from one core and its right context: (6 + 7) * 0.08 gives 1.04 seconds.
        if (!madeChunk) {
            logger_.warning("Failed to enroll speaker " + whoText +
                            ": not enough audio was provided. Please provide at least " +
                            detail::fixedDecimals(static_cast<double>(config_.frameDurationSeconds()) *
                                                  static_cast<double>(config_.chunkLen + config_.chunkRightContext),
                                                  2) +
                            " seconds of speech.");
        } else {
            // The map is ordered by slot and the comparison is strict, so a tie goes to the lower
            // index: 30 frames each in slots 0 and 2 select slot 0.
            std::optional<std::int64_t> best;
            for (const auto& [slot, frames] : framesPerSlot)
                if (!best || frames > framesPerSlot[*best]) best = slot;
            if (!best || framesPerSlot[*best] == 0) {
                logger_.warning("Failed to enroll speaker " + whoText + " because no speech detected");
                keepNoted();
            } else {
                const auto speakers = timeline_->speakers();
                const auto occupant = speakers.find(*best);
                // An occupant without a name gives no oldName, so such a slot can be named without
                // the overwrite flag.
                const std::optional<std::string> oldName =
                    occupant != speakers.end() && occupant->second ? occupant->second->name : std::nullopt;
                // The matched slot already belongs to a named speaker, so the attempt ends here
                // and the state from before the sample is put back below.
                if (oldName && !overwritingAssignedSpeakerName) {
                    logger_.warning("Failed to enroll speaker " + whoText + ": diarizer matched existing speaker '" +
                                    *oldName + "' at index " + std::to_string(*best) +
                                    " and overwritingAssignedSpeakerName=false");
                    keepNoted();
                } else {
                    if (oldName)
                        logger_.warning("Newly-enrolled speaker " + whoText + " will overwrite the old one named " +
                                        *oldName + " at index " + std::to_string(*best));
                    enrolled = timeline_->upsertSpeaker(named, *best);
                    // The slot has to be noted before keepNoted runs, or the speaker just enrolled
                    // would be dropped with the unwanted ones.
                    if (enrolled) noted.insert(*best);
                    keepNoted();
                    if (enrolled)
                        logger_.info("Enrolled speaker " + whoText + " with " + std::to_string(audio.size()) +
                                     " samples (" +
                                     detail::fixedDecimals(static_cast<double>(audio.size()) /
                                                           static_cast<double>(config_.sampleRate.get()),
                                                       1) +
                                     "s), spkcache=" + std::to_string(state_.spkcacheLength) +
                                     ", fifo=" + std::to_string(state_.fifoLength));
                }
            }
        }
    } catch (...) {
        // A failure must leave no trace of the sample: the state goes back, new slots are dropped
        // and the counters are cleared before the error is passed on.
        state_ = before;
        keepNoted();
        finish();
        throw;
    }
    // After a successful enrolment the changed state stays, since its cache and FIFO hold the new
    // voice.
    if (!enrolled) state_ = before;
    finish();
    return enrolled;
}

}  // namespace aurivox
