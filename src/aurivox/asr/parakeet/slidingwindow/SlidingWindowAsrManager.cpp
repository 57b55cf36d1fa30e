/*
 * Sets up the recognizer, controls its stream from the outside and hands back its results. Buffers
 * given to streamAudio() go through inputBuilder_ into inputSequence_, which the thread started by
 * startStreaming() reads; finish() ends that input, waits for the thread and composes the text.
 * mutex_ guards the models, stream position and transcripts, while the listener and the task
 * handle have locks of their own, so cancel() does not have to wait for a decode. A transducer
 * must have been loaded before startStreaming(), and the locks are not recursive, so private
 * helpers count on their caller holding mutex_.
 */
#include "aurivox/asr/parakeet/slidingwindow/SlidingWindowAsrManager.h"

#include <utility>

#include "aurivox/shared/ASRError.h"
#include "aurivox/shared/LogCategory.h"
#include "platform/foundation/CountText.h"
#include "platform/foundation/DecimalText.h"
#include "platform/foundation/Text.h"

namespace aurivox {

namespace {

using platform::foundation::decimalText;

const char* nameOf(AudioSource source) { return source == AudioSource::microphone ? "microphone" : "system"; }

platform::avfoundation::AVAudioFormat targetFormat() {
    return *platform::avfoundation::AVAudioFormat::make(platform::avfoundation::AVAudioCommonFormat::pcmFormatFloat32,
                                                        16000, 1, false);
}

}  // namespace

// The object has to be owned by a shared_ptr: transcriptionUpdates() relies on weak_from_this(),
// which would give an empty pointer otherwise. The Passkey lets make_shared reach a public
// constructor while the type's name stays private.
std::shared_ptr<SlidingWindowAsrManager> SlidingWindowAsrManager::make(SlidingWindowAsrConfig config,
                                                                       TransducerFactory transducerFactory) {
    return std::make_shared<SlidingWindowAsrManager>(Passkey{}, std::move(config), std::move(transducerFactory));
}

SlidingWindowAsrManager::SlidingWindowAsrManager(Passkey, SlidingWindowAsrConfig config,
                                                 TransducerFactory transducerFactory)
    : logger_(LogCategory::slidingWindowAsrManager),
      audioConverter_(targetFormat()),
      config_(std::move(config)),
      transducerFactory_(transducerFactory ? std::move(transducerFactory) : [](const ASRConfig& asrConfig) {
          return std::make_shared<AsrManager>(asrConfig);
      }),
      inputSequence_(nullptr),
      inputBuilder_([this] {
          auto [stream, continuation] = AsyncStream<platform::avfoundation::AVAudioPCMBuffer>::make();
          inputSequence_ = std::move(stream);
          return std::move(continuation);
      }()) {
    logger_.info("Initialized SlidingWindowAsrManager with config: chunk=" + decimalText(config_.chunkSeconds) +
                 "s left=" + decimalText(config_.leftContextSeconds) + "s right=" +
                 decimalText(config_.rightContextSeconds) + "s");
}

// The recognition thread holds a plain `this`, so it must be joined before the members go. The
// handle is moved out under taskMutex_ and the join is made with no lock held, since the thread
// may still need mutex_ to finish its buffer.
SlidingWindowAsrManager::~SlidingWindowAsrManager() {
    inputBuilder_.finish();
    std::shared_ptr<RecognitionTask> task;
    {
        const std::lock_guard lock(taskMutex_);
        task = std::move(recognizerTask_);
    }
    if (!task) return;
    task->stop.request_stop();
    if (task->thread.joinable()) task->thread.join();
}

void SlidingWindowAsrManager::configureVocabularyBoosting(const CustomVocabularyContext& vocabulary,
                                                          const CtcModels& ctcModels,
                                                          const std::optional<VocabularyBoostingSession::Config>& config) {
    // Held while the session is built, so the swap falls between two buffers and a window is
    // rescored with one session throughout. The assignment comes after construction, so a throwing
    // constructor leaves the old pointer in place.
    const std::lock_guard lock(mutex_);
    vocabularyBoosting_ = std::make_shared<const VocabularyBoostingSession>(
        vocabulary, ctcModels, config ? *config : VocabularyBoostingSession::itnDefaultConfig());
    logger_.info("Vocabulary boosting configured with " + std::to_string(vocabulary.terms.size()) +
                 " terms (isLargeVocab: " + (vocabulary.terms.size() > 10 ? "true" : "false") + ")");
}

void SlidingWindowAsrManager::loadModels(const std::optional<std::filesystem::path>& to,
                                         const DownloadProgress::Handler& progressHandler) {
    logger_.info("Loading ASR models...");
    // Downloading and reading the models happens without mutex_, so a running stream goes on
    // meanwhile. The overload called below takes the lock itself; holding it here would deadlock.
    const auto folder = AsrModels::download(to, false, AsrModelVersion::v3, ParakeetEncoderPrecision::int8,
                                            progressHandler);
    loadModels(AsrModels::load(folder, std::nullopt, AsrModelVersion::v3, ParakeetEncoderPrecision::int8,
                               std::nullopt, progressHandler));
}

void SlidingWindowAsrManager::loadModels(const AsrModels& models) {
    const std::lock_guard lock(mutex_);
    logger_.info("Loading SlidingWindowAsrManager with provided models");
    asrManager_ = transducerFactory_(config_.asrConfig());
    asrManager_->loadModels(models);
    logger_.info("SlidingWindowAsrManager loaded successfully");
}

int SlidingWindowAsrManager::decoderLayers() const { return asrManager_ ? asrManager_->decoderLayerCount() : 2; }

// Hands out a shared copy, so a caller can wait on the task after taskMutex_ is released, even if
// startStreaming() installs another one meanwhile.
std::shared_ptr<SlidingWindowAsrManager::RecognitionTask> SlidingWindowAsrManager::currentTask() const {
    const std::lock_guard lock(taskMutex_);
    return recognizerTask_;
}

// Every check, and the allocation of the decoder state, comes before the first field changes.
// Buffered audio, the window position, both transcripts and processedChunks_ carry over from the
// earlier stream; reset() is what clears them.
void SlidingWindowAsrManager::startStreaming(AudioSource source) {
    const std::lock_guard lock(mutex_);
    config_.validate();
    if (!asrManager_) throw ASRError::notInitialized();
    const std::shared_ptr<RecognitionTask> previous = currentTask();
    if (previous) {
        const std::lock_guard taskLock(previous->mutex);
        if (!previous->done) throw SlidingWindowAsrError::streamAlreadyExists(source);
    }
    TdtDecoderState fresh(decoderLayers());
    // The previous stream's thread has marked itself done, its last step: it ends at once.
    if (previous && previous->thread.joinable()) previous->thread.join();

    logger_.info(std::string("Starting sliding-window ASR engine for source: ") + nameOf(source) + "...");
    audioSource_ = source;
    decoderState_ = std::move(fresh);
    segmentIndex_ = 0;
    lastProcessedFrame_ = 0;
    accumulatedTokens_.clear();
    accumulatedTokenTimestamps_.clear();
    lastWindowRenderedLastWord_.reset();
    failedWindowCount_ = 0;
    lastWindowError_.reset();
    startTime_ = std::chrono::system_clock::now();

    auto task = std::make_shared<RecognitionTask>();
    {
        const std::lock_guard taskLock(taskMutex_);
        recognizerTask_ = task;
    }
    // Owns a share of the task, so its mutex and condition variable outlive the thread's last step
    // even when the manager has dropped its handle.
    const auto markDone = [task] {
        const std::lock_guard doneLock(task->mutex);
        task->done = true;
        task->finished.notify_all();
    };
    try {
        task->thread = std::thread([this, task, markDone] {
            runRecognition(task->stop.get_token());
            markDone();
        });
    } catch (...) {
        // The task is already published in recognizerTask_. If the thread cannot be created,
        // marking it done keeps finish() from waiting forever and lets a later startStreaming()
        // through.
        markDone();
        throw;
    }
    logger_.info("Sliding-window ASR engine started successfully");
}

void SlidingWindowAsrManager::streamAudio(const platform::avfoundation::AVAudioPCMBuffer& buffer) {
    inputBuilder_.yield(buffer);
}

SlidingWindowUpdateStream SlidingWindowAsrManager::transcriptionUpdates() {
    auto [stream, continuation] = AsyncStream<SlidingWindowTranscriptionUpdate>::make();
    std::uint64_t generation = 0;
    {
        const std::lock_guard lock(listenerMutex_);
        // Each listener remembers its number. If A got 1 and B then got 2, A's detach compares 1
        // with 2 and leaves B's continuation alone.
        generation = ++listenerGeneration_;
        updateContinuation_.emplace(std::move(continuation));
    }
    // Detaches only this listener: a successor that replaced it keeps receiving.
    std::weak_ptr<SlidingWindowAsrManager> weak = weak_from_this();
    return SlidingWindowUpdateStream(std::move(stream), [weak, generation] {
        // Declared before the lock, so the lock is released first: should this be the last owner,
        // the manager is not destroyed with its own mutex held. An empty pointer means the manager
        // is gone and nothing is left to detach.
        const auto self = weak.lock();
        if (!self) return;
        const std::lock_guard lock(self->listenerMutex_);
        if (self->listenerGeneration_ == generation) self->updateContinuation_.reset();
    });
}

// Called with mutex_ held, so the lock order is mutex_, then listenerMutex_. Code holding
// listenerMutex_ must not ask for mutex_. With no listener the update is dropped.
void SlidingWindowAsrManager::sendUpdate(SlidingWindowTranscriptionUpdate update) {
    const std::lock_guard lock(listenerMutex_);
    if (updateContinuation_) updateContinuation_->yield(std::move(update));
}

void SlidingWindowAsrManager::finishListener() {
    const std::lock_guard lock(listenerMutex_);
    if (updateContinuation_) updateContinuation_->finish();
}

std::string SlidingWindowAsrManager::finish() {
    logger_.info("Finishing sliding-window ASR...");
    inputBuilder_.finish();
    // The wait is made without mutex_, which the recognition thread needs for its remaining
    // buffers and the flush. If no stream was started there is no task, and the text is composed
    // at once.
    if (const auto task = currentTask()) {
        std::unique_lock taskLock(task->mutex);
        task->finished.wait(taskLock, [&] { return task->done; });
    }

    const std::lock_guard lock(mutex_);
    if (processedChunks_ == 0 && lastWindowError_) {
        logger_.error("All " + platform::foundation::countText(failedWindowCount_, "window", "windows") +
                      " failed to process; throwing last error instead of returning an empty transcript");
        throw *lastWindowError_;
    }
    if (failedWindowCount_ > 0)
        logger_.warning(platform::foundation::countText(failedWindowCount_, "window", "windows") +
                        " failed during streaming; transcript may be missing segments");

    std::string text;
    // Without boosting, the whole token list is decoded in one go. With boosting, the replaced
    // words exist only in the rendered texts, so those are joined: confirmed "a b" and volatile
    // "c" give "a b c". The texts also serve when cleanup() has let the transducer go.
    if (!vocabularyBoosting_ && !accumulatedTokens_.empty() && asrManager_) {
        text = asrManager_->convertTokensToText(accumulatedTokens_);
    } else {
        text = confirmedTranscript_;
        if (!volatileTranscript_.empty()) text += (text.empty() ? "" : " ") + volatileTranscript_;
    }
    logger_.info("Final transcription: " + std::to_string(platform::foundation::Text::characterCount(text)) + " characters");
    return text;
}

void SlidingWindowAsrManager::reset() {
    const std::lock_guard lock(mutex_);
    // Made before anything is cleared: a state that cannot be allocated leaves the stream as it was.
    std::optional<TdtDecoderState> fresh;
    if (asrManager_) fresh.emplace(decoderLayers());
    volatileTranscript_.clear();
    confirmedTranscript_.clear();
    processedChunks_ = 0;
    failedWindowCount_ = 0;
    lastWindowError_.reset();
    startTime_ = std::chrono::system_clock::now();
    // These three describe one position and must be cleared together: receivedSamples() is
    // bufferStartIndex_ plus the buffer's size, and windows are cut relative to both.
    sampleBuffer_.clear();
    bufferStartIndex_ = 0;
    nextWindowCenterStart_ = 0;
    if (fresh) decoderState_ = std::move(fresh);
    segmentIndex_ = 0;
    lastProcessedFrame_ = 0;
    accumulatedTokens_.clear();
    accumulatedTokenTimestamps_.clear();
    lastWindowRenderedLastWord_.reset();
    logger_.info(std::string("SlidingWindowAsrManager reset for source: ") + nameOf(audioSource_));
}

// Takes no mutex_, so it returns while a window may still be decoding. The thread sees the stop
// request at its next check and skips the final flush.
void SlidingWindowAsrManager::cancel() {
    inputBuilder_.finish();
    if (const auto task = currentTask()) task->stop.request_stop();
    finishListener();
    logger_.info("SlidingWindowAsrManager cancelled");
}

void SlidingWindowAsrManager::cleanup() {
    cancel();
    // Waits for the buffer in progress; cancelling first keeps that wait short. Afterwards
    // startStreaming() fails with notInitialized until models are loaded again.
    const std::lock_guard lock(mutex_);
    if (asrManager_) {
        asrManager_->cleanup();
        asrManager_.reset();
    }
    logger_.info("SlidingWindowAsrManager resources cleaned up");
}

std::string SlidingWindowAsrManager::volatileTranscript() const {
    const std::lock_guard lock(mutex_);
    return volatileTranscript_;
}

std::string SlidingWindowAsrManager::confirmedTranscript() const {
    const std::lock_guard lock(mutex_);
    return confirmedTranscript_;
}

std::int64_t SlidingWindowAsrManager::receivedSampleCount() const {
    const std::lock_guard lock(mutex_);
    return receivedSamples();
}

double SlidingWindowAsrManager::transducerSeconds() const {
    const std::lock_guard lock(mutex_);
    return transducerSeconds_;
}

AudioSource SlidingWindowAsrManager::source() const {
    const std::lock_guard lock(mutex_);
    return audioSource_;
}

std::shared_ptr<const VocabularyBoostingSession> SlidingWindowAsrManager::vocabularyBoosting() const {
    const std::lock_guard lock(mutex_);
    return vocabularyBoosting_;
}

// A null session turns boosting off. The setting also decides, at the moment finish() runs, which
// of its two ways of composing the text is used.
void SlidingWindowAsrManager::setVocabularyBoosting(std::shared_ptr<const VocabularyBoostingSession> session) {
    const std::lock_guard lock(mutex_);
    vocabularyBoosting_ = std::move(session);
}

}  // namespace aurivox
