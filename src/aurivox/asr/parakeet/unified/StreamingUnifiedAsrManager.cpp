/*
 * Runs streaming recognition over a sliding sample buffer. Appended audio is converted and queued;
 * processing then runs each window that is due, trims old samples and gives vocabulary rescoring a
 * chance, and finishing does the same with a final flush before returning the transcript. Public
 * methods that touch stream state lock the mutex, while the private helpers rely on their caller
 * holding it. Sample positions are global to the stream, so trimming the buffer does not shift
 * them.
 */
#include "aurivox/asr/parakeet/unified/StreamingUnifiedAsrManager.h"

#include "aurivox/asr/parakeet/unified/UnifiedComputeUnits.h"
#include "aurivox/shared/ASRError.h"
#include "aurivox/shared/LogCategory.h"
#include "platform/foundation/Text.h"

namespace aurivox {

// The windower and config_ must hold the same settings: trimSamples combines the windower's
// position with the window length from config_.
StreamingUnifiedAsrManager::StreamingUnifiedAsrManager(std::optional<platform::coreml::MLModelConfiguration> configuration,
                                                       UnifiedConfig config, UnifiedEncoderPrecision encoderPrecision)
    : logger_(LogCategory::streamingUnifiedAsrManager),
      config_(config),
      encoderPrecision_(encoderPrecision),
      windower_(config),
      mlConfiguration_(configuration ? *configuration : UnifiedComputeUnits::defaultConfiguration()) {}

StreamingUnifiedAsrManager::~StreamingUnifiedAsrManager() = default;

std::string StreamingUnifiedAsrManager::displayName() const {
    return "Parakeet Unified 0.6B (" + std::to_string(config_.latencyMs()) + "ms)";
}

platform::coreml::MLModelConfiguration StreamingUnifiedAsrManager::mlConfiguration() const {
    const std::lock_guard lock(mutex_);
    return mlConfiguration_;
}

// Only stores the value; models already loaded are left as they are.
void StreamingUnifiedAsrManager::setMlConfiguration(platform::coreml::MLModelConfiguration configuration) {
    const std::lock_guard lock(mutex_);
    mlConfiguration_ = configuration;
}

void StreamingUnifiedAsrManager::setPartialTranscriptCallback(PartialTranscriptCallback callback) {
    const std::lock_guard lock(mutex_);
    partialCallback_ = std::move(callback);
}

std::vector<int> StreamingUnifiedAsrManager::accumulatedTokenIds() const {
    const std::lock_guard lock(mutex_);
    return accumulatedTokenIds_;
}

std::int64_t StreamingUnifiedAsrManager::processedChunks() const {
    const std::lock_guard lock(mutex_);
    return processedChunks_;
}

std::int64_t StreamingUnifiedAsrManager::decodedFrames() const {
    const std::lock_guard lock(mutex_);
    return windower_.decodedFrames;
}

std::int64_t StreamingUnifiedAsrManager::samplesGlobalStart() const {
    const std::lock_guard lock(mutex_);
    return samplesGlobalStart_;
}

std::size_t StreamingUnifiedAsrManager::keptSampleCount() const {
    const std::lock_guard lock(mutex_);
    return samples_.size();
}

std::int64_t StreamingUnifiedAsrManager::vocabAudioGlobalStart() const {
    const std::lock_guard lock(mutex_);
    return vocabAudioGlobalStart_;
}

std::size_t StreamingUnifiedAsrManager::vocabAudioCount() const {
    const std::lock_guard lock(mutex_);
    return vocabAudio_.size();
}

std::vector<TokenTiming> StreamingUnifiedAsrManager::pendingVocabTimings() const {
    const std::lock_guard lock(mutex_);
    return vocabTimings_;
}

StreamingStageTimings StreamingUnifiedAsrManager::stageTimings() const {
    const std::lock_guard lock(mutex_);
    StreamingStageTimings timings = timings_;
    // Adds the live decoder's time to that of decoders already dropped: 2.0 s from earlier ones
    // and 0.5 s now add 2.5 s. Only the local copy is changed, so repeated calls do not count it
    // twice.
    timings.modelSeconds += earlierDecoderSeconds_ + (rnntDecoder_ ? rnntDecoder_->predictionSeconds() : 0.0);
    return timings;
}

// Leaves out the tokenizer, which finish checks for itself.
void StreamingUnifiedAsrManager::requireModels() const {
    if (!melExtractor_ || !encoder_ || !decoder_ || !jointDecision_) throw ASRError::notInitialized();
}

void StreamingUnifiedAsrManager::appendAudio(const platform::avfoundation::AVAudioPCMBuffer& buffer) {
    const std::lock_guard lock(mutex_);
    const std::vector<float> converted = audioConverter_.resampleBuffer(buffer);
    samples_.append(converted);
    // Rescoring audio is a second copy with its own start position, because trimSamples shortens
    // only samples_. Audio that arrives while boosting is off is not added to it.
    if (vocabularyBoosting_) vocabAudio_.insert(vocabAudio_.end(), converted.begin(), converted.end());
}

void StreamingUnifiedAsrManager::processBufferedAudio() {
    const std::lock_guard lock(mutex_);
    requireModels();
    runDueWindows(false);
    maybeRescoreSegment(false);
}

std::string StreamingUnifiedAsrManager::finish() {
    const std::lock_guard lock(mutex_);
    if (!tokenizer_) throw ASRError::notInitialized();
    requireModels();
    // Order matters: the last windows must be decoded before the final rescoring, and the
    // transcript is read after both.
    runDueWindows(true);
    maybeRescoreSegment(true);
    return currentTranscript();
}

void StreamingUnifiedAsrManager::runDueWindows(bool isFinal) {
    // The windower is given the global end of the audio. With 16000 samples trimmed and 8000 kept,
    // that is 24000, the same as before the trim.
    while (const auto plan =
               windower_.nextWindow(samplesGlobalStart_ + static_cast<std::int64_t>(samples_.size()), isFinal)) {
        processWindow(*plan);
        trimSamples();
    }
}

void StreamingUnifiedAsrManager::trimSamples() {
    // Keeps one window length behind the consumed position. With 50000 consumed and a window of
    // 40000, the cut is 10000; a buffer starting at 4000 loses 6000 samples. Early in a stream the
    // cut is negative and nothing is dropped. The start moves by the same amount as the drop,
    // which keeps the global end unchanged.
    const std::int64_t cut = windower_.consumedSamples - config_.windowSamples();
    if (samplesGlobalStart_ < cut && static_cast<std::int64_t>(samples_.size()) >= cut - samplesGlobalStart_) {
        samples_.dropFront(static_cast<std::size_t>(cut - samplesGlobalStart_));
        samplesGlobalStart_ = cut;
    }
}

// With boosting on, the text is the rescored part followed by the tokens still waiting for
// rescoring. Trimming happens last, so spaces between the two parts survive.
std::string StreamingUnifiedAsrManager::currentTranscript() const {
    if (!vocabularyBoosting_) return platform::foundation::Text::trimmedHorizontalWhitespace(transcriptCache_);
    std::string text = rescoredTranscript_;
    for (const auto& timing : vocabTimings_) text += timing.token;
    return platform::foundation::Text::trimmedHorizontalWhitespace(text);
}

std::string StreamingUnifiedAsrManager::getPartialTranscript() const {
    const std::lock_guard lock(mutex_);
    return currentTranscript();
}

// Hands over the queued timings and leaves the queue empty. consumeWordTimings drains the same
// queue, so timings taken by one are gone for the other.
std::vector<TokenTiming> StreamingUnifiedAsrManager::consumeTokenTimings() {
    const std::lock_guard lock(mutex_);
    return std::exchange(pendingTokenTimings_, {});
}

std::vector<WordTiming> StreamingUnifiedAsrManager::consumeWordTimings() {
    const std::lock_guard lock(mutex_);
    return buildWordTimings(std::exchange(pendingTokenTimings_, {}));
}

// Keeps the models, the callback and the accumulated stage timings; only the stream and the
// decoder's state start over.
void StreamingUnifiedAsrManager::reset() {
    const std::lock_guard lock(mutex_);
    resetStream();
    if (rnntDecoder_) rnntDecoder_->reset();
}

void StreamingUnifiedAsrManager::resetStream() {
    samples_.clear();
    samplesGlobalStart_ = 0;
    // The windower's positions count along the same timeline as samplesGlobalStart_, so they must
    // return to zero together.
    windower_.consumedSamples = 0;
    windower_.decodedFrames = 0;
    windower_.finalFlushEmitted = false;
    accumulatedTokenIds_.clear();
    transcriptCache_.clear();
    pendingTokenTimings_.clear();
    rescoredTranscript_.clear();
    vocabTimings_.clear();
    vocabAudio_.clear();
    processedChunks_ = 0;
    vocabAudioGlobalStart_ = 0;
}

// Leaves the object without models, so processing throws notInitialized until they are set again.
// An exception from the decoder's reset is swallowed because this method is noexcept and would
// otherwise terminate the program.
void StreamingUnifiedAsrManager::cleanup() noexcept {
    const std::lock_guard lock(mutex_);
    resetStream();
    try {
        if (rnntDecoder_) rnntDecoder_->reset();
    } catch (...) {
        // The decoder is dropped below anyway.
    }
    encoder_.reset();
    decoder_.reset();
    jointDecision_.reset();
    // Must run before the decoder is released, or its prediction time would vanish from
    // stageTimings.
    if (rnntDecoder_) earlierDecoderSeconds_ += rnntDecoder_->predictionSeconds();
    rnntDecoder_.reset();
    tokenizer_.reset();
    melExtractor_.reset();
    logger_.info("StreamingUnifiedAsrManager resources cleaned up");
}

}  // namespace aurivox
