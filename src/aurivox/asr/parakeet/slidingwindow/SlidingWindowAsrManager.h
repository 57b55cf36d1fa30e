#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "aurivox/asr/parakeet/AsrManager.h"
#include "aurivox/asr/parakeet/AsrModels.h"
#include "aurivox/asr/parakeet/TdtDecoderState.h"
#include "aurivox/asr/parakeet/slidingwindow/SlidingWindowAsrConfig.h"
#include "aurivox/asr/parakeet/slidingwindow/SlidingWindowAsrError.h"
#include "aurivox/asr/parakeet/slidingwindow/SlidingWindowTranscriptionUpdate.h"
#include "aurivox/asr/parakeet/slidingwindow/SlidingWindowUpdateStream.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/CustomVocabularyContext.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/VocabularyBoostingSession.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/wordspotting/CtcModels.h"
#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/AsyncStream.h"
#include "aurivox/shared/AudioConverter.h"
#include "aurivox/shared/AudioSource.h"
#include "aurivox/shared/download/DownloadProgress.h"
#include "platform/avfoundation/AVAudioPCMBuffer.h"

namespace aurivox {

// Live recognition of one audio source in overlapping windows of at most 15 s, each decoded
// with the offline transducer (AsrManager::transcribeChunk), the decoder state carried from
// window to window. A window is left context, a chunk of new audio and right context; it is
// decoded as soon as its right context has arrived. Each window's text goes into the volatile
// transcript, which moves to the confirmed transcript when a later window is decoded with
// enough confidence after enough audio; every decoded window is also sent to the listener.
// finish() decodes what is left and returns the whole transcript.
//
// Made as a shared object (make()). Threads: streamAudio() may be called from any thread
// (an audio capture callback, say) and only queues the buffer. The recognition task, started
// by startStreaming(), is a thread of its own that takes the recognizer's lock for each buffer
// (its conversion and every window it completes) and lets it go between buffers. Every other
// operation holds that lock from start to end; finish() and cancel() end the input without
// waiting for a window to finish. Updates are sent with the lock held, into the listener's
// unbounded stream, which its consumer reads on a thread of its own. Logs under
// "SlidingWindowASR".
class SlidingWindowAsrManager : public std::enable_shared_from_this<SlidingWindowAsrManager> {
public:
    // Makes the transducer that loadModels gives a model set to: a plain AsrManager by default.
    using TransducerFactory = std::function<std::shared_ptr<AsrManager>(const ASRConfig& config)>;

    static constexpr int sampleRate = 16000;
    static constexpr int samplesPerFrame = 1280;

    static std::shared_ptr<SlidingWindowAsrManager> make(SlidingWindowAsrConfig config,
                                                         TransducerFactory transducerFactory = {});
    // Cancels the stream and waits for the recognition task to end.
    ~SlidingWindowAsrManager();
    SlidingWindowAsrManager(const SlidingWindowAsrManager&) = delete;
    SlidingWindowAsrManager& operator=(const SlidingWindowAsrManager&) = delete;

    // Builds a boosting session over the vocabulary; on failure the earlier one stays.
    void configureVocabularyBoosting(const CustomVocabularyContext& vocabulary, const CtcModels& ctcModels,
                                     const std::optional<VocabularyBoostingSession::Config>& config = std::nullopt);
    // Downloads the version-3 transducer set with 8-bit encoder weights into `to` (default:
    // the model cache's folder), loads it and takes it (loadModels(models)).
    void loadModels(const std::optional<std::filesystem::path>& to, const DownloadProgress::Handler& progressHandler = {});
    // Makes a new transducer with config().asrConfig() (an earlier one is let go) and loads the
    // set into it. On failure the new, unloaded transducer stays.
    void loadModels(const AsrModels& models);

    // Validates the configuration (SlidingWindowAsrError::invalidConfiguration), needs a
    // transducer (ASRError::notInitialized), refuses while an earlier recognition task still
    // runs (SlidingWindowAsrError::streamAlreadyExists), then starts a new stream position
    // of tokens and decoder state and the recognition task; the ended task's thread is joined.
    // Nothing changes on failure.
    void startStreaming(AudioSource source);
    // Queues the buffer (any format) for the recognition task; never waits, never fails. A
    // buffer given after finish() or cancel() is dropped.
    void streamAudio(const platform::avfoundation::AVAudioPCMBuffer& buffer);
    // A new listener; the earlier one hears nothing more.
    SlidingWindowUpdateStream transcriptionUpdates();
    // Ends the input, waits for the recognition task to decode what is left, and returns the
    // final transcript. Fails with the last window's error when windows failed and none was
    // decoded.
    std::string finish();
    // Back to stream position 0 with empty texts and counters; the models, the boosting
    // session, the listener and the (possibly ended) input stay. The new decoder state is made
    // first: when it cannot be allocated, that error is thrown and nothing has changed.
    void reset();
    // Ends the input, stops the recognition task and finishes the listener's stream.
    void cancel();
    // cancel(), then the transducer's models are released and it is let go.
    void cleanup();

    std::string volatileTranscript() const;
    std::string confirmedTranscript() const;
    AudioSource source() const;
    std::shared_ptr<const VocabularyBoostingSession> vocabularyBoosting() const;
    void setVocabularyBoosting(std::shared_ptr<const VocabularyBoostingSession> session);
    const SlidingWindowAsrConfig& config() const { return config_; }
    // The 16 kHz samples received since construction or the last reset().
    std::int64_t receivedSampleCount() const;
    // Wall time spent inside the transducer's window decodes, summed since construction.
    double transducerSeconds() const;

private:
    struct Passkey {};

public:
    SlidingWindowAsrManager(Passkey, SlidingWindowAsrConfig config, TransducerFactory transducerFactory);

private:
    friend struct SlidingWindowAsrManagerProbe;  // the tests' view of the recognition task

    // One run of the recognition task; `done` is set when it has ended.
    struct RecognitionTask {
        std::stop_source stop;
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
        std::thread thread;
    };
    struct WindowText {
        std::string text;
        std::optional<std::vector<std::string>> detectedTerms;
        std::optional<std::vector<std::string>> appliedTerms;
        std::vector<VocabularyRescorer::RescoringResult> replacements;
    };

    void runRecognition(std::stop_token stop);
    // False when the task must end at once (a cancelled conversion).
    bool takeBuffer(const platform::avfoundation::AVAudioPCMBuffer& buffer, std::stop_token stop);
    void scheduleWindows(std::stop_token stop);
    void flush(std::stop_token stop);
    void trimBuffer();
    void processWindow(const std::vector<float>& window, std::int64_t windowStartSample, bool isLastChunk,
                       std::stop_token stop);
    void retractDroppedTokens(int dropped);
    WindowText rescore(const std::string& rawText, const std::vector<TokenTiming>& timings,
                       std::int64_t windowStartSample, const std::vector<float>& window) const;
    void updateTranscriptionState(const std::string& text, float confidence, bool shouldConfirm);
    void attemptErrorRecovery(const std::exception_ptr& error);
    void resetDecoder();
    void sendUpdate(SlidingWindowTranscriptionUpdate update);
    void finishListener();
    double receivedSeconds() const;
    std::int64_t receivedSamples() const;
    int decoderLayers() const;
    std::shared_ptr<RecognitionTask> currentTask() const;

    AppLogger logger_;
    AudioConverter audioConverter_;
    const SlidingWindowAsrConfig config_;
    TransducerFactory transducerFactory_;
    std::shared_ptr<AsyncStream<platform::avfoundation::AVAudioPCMBuffer>> inputSequence_;
    AsyncStream<platform::avfoundation::AVAudioPCMBuffer>::Continuation inputBuilder_;

    // The listener, under its own lock so cancel() can finish it while a window is decoded.
    mutable std::mutex listenerMutex_;
    std::optional<AsyncStream<SlidingWindowTranscriptionUpdate>::Continuation> updateContinuation_;
    std::uint64_t listenerGeneration_ = 0;

    // The recognition task's handle, under its own lock for the same reason.
    mutable std::mutex taskMutex_;
    std::shared_ptr<RecognitionTask> recognizerTask_;

    mutable std::mutex mutex_;
    std::shared_ptr<AsrManager> asrManager_;
    AudioSource audioSource_ = AudioSource::microphone;
    std::optional<TdtDecoderState> decoderState_;
    std::int64_t segmentIndex_ = 0;
    std::int64_t lastProcessedFrame_ = 0;
    std::vector<int> accumulatedTokens_;
    std::vector<int> accumulatedTokenTimestamps_;
    std::optional<std::string> lastWindowRenderedLastWord_;
    std::vector<float> sampleBuffer_;
    std::int64_t bufferStartIndex_ = 0;
    std::int64_t nextWindowCenterStart_ = 0;
    std::string volatileTranscript_;
    std::string confirmedTranscript_;
    std::optional<std::chrono::system_clock::time_point> startTime_;
    std::int64_t processedChunks_ = 0;
    std::int64_t failedWindowCount_ = 0;
    std::optional<SlidingWindowAsrError> lastWindowError_;
    std::shared_ptr<const VocabularyBoostingSession> vocabularyBoosting_;
    double transducerSeconds_ = 0;
};

}  // namespace aurivox
