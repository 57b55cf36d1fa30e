/*
 * Keeps the recognizer's stream: audio is resampled into audioBuffer_, cut into whole chunks for
 * processChunk(), and the token ids gathered there are decoded to text on demand. The public
 * methods take mutex_ and the private helpers (transcript(), requireModels(),
 * processWholeChunks(), resetStream()) expect it to be held already, since std::mutex is not
 * recursive. Models have to be loaded before process(), processBufferedAudio() or finish(), while
 * appendAudio() works earlier. finish() ends an utterance but not the stream; reset() starts a new
 * stream, and cleanup() also lets go of the models.
 */
#include "aurivox/asr/parakeet/streaming/nemotron/StreamingNemotronAsrManager.h"

#include "aurivox/shared/ASRError.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/shared/MLModelConfigurationUtils.h"

namespace aurivox {

// requestedChunkSize_ is set here and read without the lock by requestedChunkSize(), so it must
// not start changing later. The compute configuration, by contrast, can be replaced under the
// lock.
StreamingNemotronAsrManager::StreamingNemotronAsrManager(
    std::optional<platform::coreml::MLModelConfiguration> configuration,
    std::optional<NemotronChunkSize> requestedChunkSize)
    : logger_(LogCategory::streamingNemotronAsrManager),
      requestedChunkSize_(requestedChunkSize),
      mlConfiguration_(configuration ? *configuration
                                     : MLModelConfigurationUtils::defaultConfiguration(
                                           platform::coreml::MLComputeUnits::cpuAndNeuralEngine)) {}

StreamingNemotronAsrManager::~StreamingNemotronAsrManager() = default;

void StreamingNemotronAsrManager::setPartialCallback(Callback callback) {
    const std::lock_guard lock(mutex_);
    partialCallback_ = std::move(callback);
}

void StreamingNemotronAsrManager::setPartialTranscriptCallback(PartialTranscriptCallback callback) {
    setPartialCallback(std::move(callback));
}

NemotronStreamingConfig StreamingNemotronAsrManager::config() const {
    const std::lock_guard lock(mutex_);
    return config_;
}

platform::coreml::MLModelConfiguration StreamingNemotronAsrManager::mlConfiguration() const {
    const std::lock_guard lock(mutex_);
    return mlConfiguration_;
}

// Takes effect at the next load, because loadFolder() hands mlConfiguration_ to each model as it
// loads; models already held are not reloaded.
void StreamingNemotronAsrManager::setMlConfiguration(platform::coreml::MLModelConfiguration configuration) {
    const std::lock_guard lock(mutex_);
    mlConfiguration_ = configuration;
}

std::string StreamingNemotronAsrManager::displayName() const {
    const std::lock_guard lock(mutex_);
    return "Nemotron 0.6B (" + std::to_string(config_.chunkMs) + "ms)";
}

// Decodes the whole token list each time instead of appending pieces, so the text covers
// everything since the last finish() or reset(). Without a tokenizer it is empty.
std::string StreamingNemotronAsrManager::transcript() const {
    return tokenizer_ ? tokenizer_->decode(accumulatedTokenIds_) : std::string();
}

std::string StreamingNemotronAsrManager::getPartialTranscript() const {
    const std::lock_guard lock(mutex_);
    return transcript();
}

std::vector<TokenTiming> StreamingNemotronAsrManager::getTokenTimings() const {
    const std::lock_guard lock(mutex_);
    return accumulatedTokenTimings_;
}

std::size_t StreamingNemotronAsrManager::pendingSampleCount() const {
    const std::lock_guard lock(mutex_);
    return audioBuffer_.size();
}

std::int64_t StreamingNemotronAsrManager::processedChunkCount() const {
    const std::lock_guard lock(mutex_);
    return processedChunks_;
}

StreamingStageTimings StreamingNemotronAsrManager::stageTimings() const {
    const std::lock_guard lock(mutex_);
    return timings_;
}

// The pair decoder_ and joint_ is required even when the fused model does the decoding. The
// tokenizer is not checked here; finish() does that itself.
void StreamingNemotronAsrManager::requireModels() const {
    if (!melExtractor_ || !encoder_ || !decoder_ || !joint_) throw ASRError::notInitialized();
}

// Needs no models, so audio can be queued before loading; loading leaves audioBuffer_ alone.
void StreamingNemotronAsrManager::appendAudio(const platform::avfoundation::AVAudioPCMBuffer& buffer) {
    const std::lock_guard lock(mutex_);
    audioBuffer_.append(audioConverter_.resampleBuffer(buffer));
}

std::string StreamingNemotronAsrManager::process(const platform::avfoundation::AVAudioPCMBuffer& buffer) {
    const std::lock_guard lock(mutex_);
    // Checked before the append, so a call refused for missing models queues no audio.
    requireModels();
    audioBuffer_.append(audioConverter_.resampleBuffer(buffer));
    processWholeChunks();
    return {};
}

void StreamingNemotronAsrManager::processBufferedAudio() {
    const std::lock_guard lock(mutex_);
    requireModels();
    processWholeChunks();
}

void StreamingNemotronAsrManager::processWholeChunks() {
    const auto chunk = static_cast<std::size_t>(config_.chunkSamples());
    audioBuffer_.runWholeChunks(chunk, chunk, [this](std::span<const float> samples) { processChunk(samples); });
}

std::string StreamingNemotronAsrManager::finish() {
    const std::lock_guard lock(mutex_);
    if (!tokenizer_) throw ASRError::notInitialized();
    requireModels();
    // Every whole chunk first, so nothing appended is dropped; then the rest padded.
    const auto chunk = static_cast<std::size_t>(config_.chunkSamples());
    // If chunkSamples() is 8960 (560 ms at 16 kHz), 20000 pending samples give two full chunks and
    // a third of 2080 samples and 6880 zeros. Should a chunk throw, the clearing below is not
    // reached and the tokens gathered so far stay.
    audioBuffer_.flush(chunk, chunk, [this](std::span<const float> samples) { processChunk(samples); });
    std::string text = transcript();
    lastFinishTokenTimings_ = accumulatedTokenTimings_;
    accumulatedTokenIds_.clear();
    accumulatedTokenTimings_.clear();
    return text;
}

std::pair<std::string, std::vector<TokenTiming>> StreamingNemotronAsrManager::finishWithTokenTimings() {
    // finish() locks for itself, so it has to return before the lock is taken here.
    std::string text = finish();
    const std::lock_guard lock(mutex_);
    return {std::move(text), lastFinishTokenTimings_};
}

void StreamingNemotronAsrManager::reset() {
    const std::lock_guard lock(mutex_);
    resetStream();
}

void StreamingNemotronAsrManager::resetStream() {
    audioBuffer_.clear();
    accumulatedTokenIds_.clear();
    accumulatedTokenTimings_.clear();
    lastFinishTokenTimings_.clear();
    processedChunks_ = 0;
    absoluteFrameBase_ = 0;
    // The exception is caught here because cleanup() is noexcept and calls this method. timings_
    // is not cleared, so stage times run on across resets.
    try {
        resetStates();
    } catch (const std::exception& error) {
        logger_.error(std::string("Failed to reset states: ") + error.what());
    }
}

void StreamingNemotronAsrManager::cleanup() noexcept {
    const std::lock_guard lock(mutex_);
    // Runs first because it builds new state arrays, which the lines below then release. config_,
    // mlConfiguration_ and the partial callback survive, so the object can be loaded again.
    resetStream();
    melExtractor_.reset();
    encoder_.reset();
    decoder_.reset();
    joint_.reset();
    decoderJoint_.reset();
    tokenizer_.reset();
    cacheChannel_.reset();
    cacheTime_.reset();
    cacheLen_.reset();
    melCache_.reset();
    hState_.reset();
    cState_.reset();
    logger_.info("StreamingNemotronAsrManager resources cleaned up");
}

}  // namespace aurivox
