/*
 * Gives the recognizer its public surface: it takes in audio, hands out results and clears state.
 * Incoming buffers are resampled into audioBuffer_, and process(), processBufferedAudio() and
 * finish() cut that into windows for processChunkAndDecode, which fills the accumulated lists that
 * the getters copy out. Models have to be loaded before a window is processed, or that step
 * throws. mutex_ is not recursive, so a method that holds it calls the unlocked helpers
 * transcript() and resetStream() instead of another public method.
 */
#include "aurivox/asr/parakeet/streaming/eou/StreamingEouAsrManager.h"

#include <cmath>
#include <stdexcept>

#include "aurivox/asr/parakeet/streaming/StreamingAsrUtils.h"
#include "aurivox/shared/LogCategory.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"

namespace aurivox {

namespace {

using platform::foundation::Json;
using platform::foundation::JsonText;

constexpr int sampleRate = 16000;

// Hop 160 at 16 kHz gives one frame per 10 ms, and window 400 spans 25 ms. The 128 bands must
// agree with the tensor extent in processChunkAndDecode, which copies the result in as one block.
AudioMelSpectrogram makeFrontEnd() {
    // 2^-24 is added to every band energy before the logarithm; the window is symmetric.
    return AudioMelSpectrogram(sampleRate, 128, 512, 160, 400, 0.97f, 1, 5.9604645e-8f,
                               AudioMelSpectrogram::LogFloorMode::additive, false);
}

}  // namespace

StreamingEouAsrManager::StreamingEouAsrManager(platform::coreml::MLModelConfiguration configuration,
                                               StreamingChunkSize chunkSize, int eouDebounceMs, bool debugFeatures,
                                               const platform::foundation::Environment& environment)
    : logger_(LogCategory::streamingEouAsrManager),
      melProcessor_(makeFrontEnd()),
      chunkSize_(chunkSize),
      eouDebounceMs_(eouDebounceMs),
      configuration_(configuration),
      debugFeatures_(debugFeatures),
      environment_(environment) {
    logger_.info("Initialized with chunk size: " + std::to_string(chunkSize_.durationMs()) +
                 "ms, EOU debounce: " + std::to_string(eouDebounceMs_) + "ms");
}

StreamingEouAsrManager::~StreamingEouAsrManager() = default;

bool StreamingEouAsrManager::eouDetected() const {
    const std::lock_guard lock(mutex_);
    return eouDetected_;
}

platform::coreml::MLModelConfiguration StreamingEouAsrManager::configuration() const {
    const std::lock_guard lock(mutex_);
    return configuration_;
}

int StreamingEouAsrManager::eouDebounceMs() const {
    const std::lock_guard lock(mutex_);
    return eouDebounceMs_;
}

// The value is not checked. With 0 or less, the elapsed time of 0 ms already passes the test, so
// the chunk that reports the signal also confirms it, provided it decoded no tokens.
void StreamingEouAsrManager::setEouDebounceMs(int milliseconds) {
    const std::lock_guard lock(mutex_);
    eouDebounceMs_ = milliseconds;
}

// An empty callback switches the notification off, since it is tested before the call. The setter
// waits for a running chunk to end.
void StreamingEouAsrManager::setEouCallback(Callback callback) {
    const std::lock_guard lock(mutex_);
    eouCallback_ = std::move(callback);
}

void StreamingEouAsrManager::setPartialCallback(Callback callback) {
    const std::lock_guard lock(mutex_);
    partialCallback_ = std::move(callback);
}

// Takes no lock here because setPartialCallback does. Both names fill the same slot, so the later
// call wins.
void StreamingEouAsrManager::setPartialTranscriptCallback(PartialTranscriptCallback callback) {
    setPartialCallback(std::move(callback));
}

std::vector<std::int64_t> StreamingEouAsrManager::getTokenTimestampsMs() const {
    const std::lock_guard lock(mutex_);
    return accumulatedTokenTimestampsMs_;
}

std::vector<std::string> StreamingEouAsrManager::getRawTokenStrings() const {
    const std::lock_guard lock(mutex_);
    return accumulatedRawTokenStrings_;
}

std::vector<std::int64_t> StreamingEouAsrManager::getEouTimestampsMs() const {
    const std::lock_guard lock(mutex_);
    return accumulatedEouTimestampsMs_;
}

// Needs no lock, as chunkSize_ is set in the constructor and not changed afterwards.
std::string StreamingEouAsrManager::displayName() const {
    return "Parakeet EOU 120M (" + std::to_string(chunkSize_.durationMs()) + "ms)";
}

std::string StreamingEouAsrManager::getPartialTranscript() const {
    const std::lock_guard lock(mutex_);
    return transcript();
}

// The caller must hold mutex_. The whole id list is decoded on each call, so the cost grows with
// the text gathered since the last finish() or reset().
std::string StreamingEouAsrManager::transcript() const {
    return tokenizer_ ? StreamingAsrUtils::decodeTokens(accumulatedTokenIds_, *tokenizer_) : std::string();
}

std::size_t StreamingEouAsrManager::pendingSampleCount() const {
    const std::lock_guard lock(mutex_);
    return audioBuffer_.size();
}

std::int64_t StreamingEouAsrManager::processedChunkCount() const {
    const std::lock_guard lock(mutex_);
    return processedChunks_;
}

// These sums run on across reset() and cleanup(), neither of which clears timings_.
StreamingStageTimings StreamingEouAsrManager::stageTimings() const {
    const std::lock_guard lock(mutex_);
    return timings_;
}

void StreamingEouAsrManager::appendAudio(const platform::avfoundation::AVAudioPCMBuffer& buffer) {
    const std::lock_guard lock(mutex_);
    audioBuffer_.append(audioConverter_.resampleBuffer(buffer));
}

// Repeats the body of appendAudio() because calling it here would lock mutex_ a second time.
std::string StreamingEouAsrManager::process(const platform::avfoundation::AVAudioPCMBuffer& buffer) {
    const std::lock_guard lock(mutex_);
    audioBuffer_.append(audioConverter_.resampleBuffer(buffer));
    audioBuffer_.runWholeChunks(static_cast<std::size_t>(chunkSize_.chunkSamples()),
                                static_cast<std::size_t>(chunkSize_.shiftSamples()),
                                [this](std::span<const float> chunk) { processChunkAndDecode(chunk); });
    return {};
}

void StreamingEouAsrManager::processBufferedAudio() {
    const std::lock_guard lock(mutex_);
    audioBuffer_.runWholeChunks(static_cast<std::size_t>(chunkSize_.chunkSamples()),
                                static_cast<std::size_t>(chunkSize_.shiftSamples()),
                                [this](std::span<const float> chunk) { processChunkAndDecode(chunk); });
}

std::string StreamingEouAsrManager::finish() {
    const std::lock_guard lock(mutex_);
    // Every whole chunk first, with the engine's own shift, so nothing appended is dropped;
    // then the rest as one chunk padded with zeros.
    audioBuffer_.flush(static_cast<std::size_t>(chunkSize_.chunkSamples()),
                       static_cast<std::size_t>(chunkSize_.shiftSamples()),
                       [this](std::span<const float> chunk) { processChunkAndDecode(chunk); });
    if (!tokenizer_) return {};
    // The text has to be built before the ids are cleared, because transcript() reads them.
    std::string text = transcript();
    accumulatedTokenIds_.clear();
    accumulatedTokenTimestampsMs_.clear();
    accumulatedRawTokenStrings_.clear();
    accumulatedEouTimestampsMs_.clear();
    return text;
}

void StreamingEouAsrManager::reset() {
    const std::lock_guard lock(mutex_);
    resetStream();
}

// Shared by reset() and cleanup(); the caller holds mutex_. Models, tokenizer, callbacks and
// debounce time are left alone.
void StreamingEouAsrManager::resetStream() {
    audioBuffer_.clear();
    accumulatedTokenIds_.clear();
    accumulatedTokenTimestampsMs_.clear();
    accumulatedRawTokenStrings_.clear();
    accumulatedEouTimestampsMs_.clear();
    debugFeatureBuffer_.clear();
    processedChunks_ = 0;
    // The position and the pending signal must be cleared together. A signal kept from sample
    // 32000 against a restarted count of 5120 would give a negative elapsed time and hold back the
    // next confirmation.
    totalSamplesProcessed_ = 0;
    eouDetected_ = false;
    eouFirstDetectedAt_.reset();
    try {
        resetStates();
    } catch (...) {
        // The caches that could not be made again keep their arrays.
    }
    if (rnntDecoder_) rnntDecoder_->resetState();
}

void StreamingEouAsrManager::cleanup() noexcept {
    const std::lock_guard lock(mutex_);
    try {
        // Runs first to drop text, counters and pending audio; the zeroed caches it makes are
        // released again below. The configuration and callbacks survive, so models can be loaded
        // again afterwards.
        resetStream();
    } catch (...) {
        // The decoder's fresh state could not be made; it goes with the models below.
    }
    streamingEncoder_.reset();
    decoder_.reset();
    joint_.reset();
    rnntDecoder_.reset();
    tokenizer_.reset();
    preCache_.reset();
    cacheLastChannel_.reset();
    cacheLastTime_.reset();
    cacheLastChannelLen_.reset();
    logger_.info("StreamingEouAsrManager resources cleaned up");
}

void StreamingEouAsrManager::injectSilence(double seconds) {
    const std::lock_guard lock(mutex_);
    // NaN compares false with 0, so the finite test is what catches it.
    if (!std::isfinite(seconds) || seconds < 0) {
        logger_.warning("Ignoring silence of an invalid duration: " + std::to_string(seconds) + " s");
        return;
    }
    // For example, 0.25 s gives 4000 zeros, and 0.0001 s gives 1.6, cut to 1.
    const double samples = std::trunc(seconds * sampleRate);
    // Bounds the value before the cast, since converting a double that does not fit the integer
    // type is undefined.
    if (samples >= 9.0e15) throw std::length_error("Silence too long to buffer: " + std::to_string(seconds) + " s");
    audioBuffer_.appendZeros(static_cast<std::size_t>(samples));
}

// Features are gathered only when debugFeatures_ is set; otherwise the file holds an empty array
// and a count of 0. resetStream() drops them, so save before reset() or cleanup().
void StreamingEouAsrManager::saveDebugFeatures(const std::filesystem::path& file) const {
    const std::lock_guard lock(mutex_);
    Json features = Json::array();
    for (const float value : debugFeatureBuffer_) features.push_back(JsonText::number(value));
    // The count is of single values, not frames. It is read from the buffer because features has
    // already been moved from by then.
    const Json document = {{"mel_features", std::move(features)}, {"count", debugFeatureBuffer_.size()}};
    platform::foundation::FileIO::write(file, JsonText::write(document, {.pretty = true}));
    logger_.info("Dumped " + std::to_string(debugFeatureBuffer_.size()) + " features to " + file.string());
}

}  // namespace aurivox
