/*
 * Gathers audio, cuts it into fixed-size chunks for decoding and turns the collected token ids
 * into text. Samples land in audioBuffer_, processWaitingChunks walks audioBufferOffset_ over
 * them, runChunk decodes one chunk and feeds the rescue tracking, and finishUtterance pads the
 * last piece and reads out the ids. Entry points such as process, finish and reset take mutex_ and
 * then call helpers that take no lock themselves, so finishUtterance, partialTranscript and
 * resetStream must be entered with the lock held. Finishing ends an utterance but keeps the
 * detected language and chunk count; only a reset of the stream clears those.
 */
#include "aurivox/asr/parakeet/streaming/nemotron/StreamingNemotronMultilingualAsrManager.h"
#include "aurivox/shared/ASRError.h"

namespace aurivox {

namespace {

// One encoder frame of 80 ms: the rescue tracker counts chunks in these.
constexpr std::int64_t samplesPerEncoderFrame = 1280;
// The consumed head of the audio is cut off once it is longer than this many chunks.
constexpr std::size_t compactionChunks = 16;

}  // namespace

bool StreamingNemotronMultilingualAsrManager::ready() const {
    // Any one of the four decode paths is enough; decoder_ and joint_ count only as a pair. The
    // batched joint is no path of its own, so it is not asked for here.
    const bool decodePathLoaded = decoderJoint_ || decoderJointNoEncProj_ || decoderJointArgmax_ || (decoder_ && joint_);
    return melExtractor_ && encoder_ && decodePathLoaded;
}

void StreamingNemotronMultilingualAsrManager::requireReady(bool needsTokenizer) const {
    if (!ready() || (needsTokenizer && !tokenizer_)) throw ASRError::notInitialized();
}

bool StreamingNemotronMultilingualAsrManager::rescueTrackingOn() const {
    // While inBlankRescue_ is set this is false, so chunks run in that time neither move the frame
    // cursor nor open spans.
    return blankRescueEnabled() && rescueRmsThreshold() > 0 && !inBlankRescue_;
}

void StreamingNemotronMultilingualAsrManager::appendAudio(const platform::avfoundation::AVAudioPCMBuffer& buffer) {
    const std::lock_guard lock(mutex_);
    // There is no readiness check here, so audio can be queued before the models are loaded; it
    // waits in the buffer until a process or finish call.
    const std::vector<float> samples = audioConverter_.resampleBuffer(buffer);
    audioBuffer_.insert(audioBuffer_.end(), samples.begin(), samples.end());
}

std::string StreamingNemotronMultilingualAsrManager::process(const platform::avfoundation::AVAudioPCMBuffer& buffer) {
    const std::lock_guard lock(mutex_);
    const std::vector<float> samples = audioConverter_.resampleBuffer(buffer);
    // Checked before the insert: a call that throws leaves audioBuffer_ as it was.
    requireReady(false);
    audioBuffer_.insert(audioBuffer_.end(), samples.begin(), samples.end());
    processWaitingChunks();
    // The text is not returned from here; callers get it from getPartialTranscript or finish.
    return {};
}

std::string StreamingNemotronMultilingualAsrManager::process(std::span<const float> samples) {
    const std::lock_guard lock(mutex_);
    requireReady(false);
    audioBuffer_.insert(audioBuffer_.end(), samples.begin(), samples.end());
    processWaitingChunks();
    return {};
}

void StreamingNemotronMultilingualAsrManager::runChunk(std::span<const float> chunk,
                                                       const std::optional<std::vector<float>>& nextChunkSamples) {
    // Both values are read before processChunk, so the span update below sees the state and the
    // frame number the chunk started with.
    const bool tracking = rescueTrackingOn();
    const std::int64_t startFrame = rescueFrameCursor_;
    processChunk(chunk, nextChunkSamples);
    if (tracking) {
        // Whole frames only: a chunk of 17920 samples moves the cursor by 17920 / 1280 = 14. The
        // cursor already points past the chunk when updateRescueSpans runs, which is why
        // startFrame is handed over separately.
        rescueFrameCursor_ += static_cast<std::int64_t>(chunk.size()) / samplesPerEncoderFrame;
        updateRescueSpans(chunk, startFrame);
    }
}

void StreamingNemotronMultilingualAsrManager::processWaitingChunks() {
    const auto size = static_cast<std::size_t>(config_.chunkSamples());
    while (audioBuffer_.size() - audioBufferOffset_ >= size) {
        // Copies: the buffer may move while a chunk is decoded.
        const auto from = audioBuffer_.begin() + static_cast<std::ptrdiff_t>(audioBufferOffset_);
        const std::vector<float> chunk(from, from + static_cast<std::ptrdiff_t>(size));
        std::optional<std::vector<float>> next;
        // The following chunk is passed along only when it is complete. With 2.5 chunks waiting,
        // the first gets a next chunk, the second gets none, and the last half stays in the
        // buffer.
        if (audioBuffer_.size() - audioBufferOffset_ >= 2 * size)
            next.emplace(from + static_cast<std::ptrdiff_t>(size), from + static_cast<std::ptrdiff_t>(2 * size));
        runChunk(chunk, next);
        // Moved only after runChunk returns, so a chunk whose decoding throws is still at the head
        // of the waiting audio.
        audioBufferOffset_ += size;
        // Erasing the front shifts all later samples, so it is done rarely: starting from offset
        // 0, the first cut comes after the 17th chunk, as 16 chunks are not yet more than the
        // limit.
        if (audioBufferOffset_ > compactionChunks * size) {
            audioBuffer_.erase(audioBuffer_.begin(), audioBuffer_.begin() + static_cast<std::ptrdiff_t>(audioBufferOffset_));
            audioBufferOffset_ = 0;
        }
    }
}

std::string StreamingNemotronMultilingualAsrManager::finish() {
    const std::lock_guard lock(mutex_);
    return finishUtterance();
}

std::string StreamingNemotronMultilingualAsrManager::finishUtterance() {
    requireReady(true);
    const auto size = static_cast<std::size_t>(config_.chunkSamples());
    // Every whole chunk first, as processing would decode them, so nothing appended is
    // dropped; then the rest, padded, as the last chunk.
    processWaitingChunks();
    // Less than one chunk is left here, so the resize below can only grow the buffer. With 17920
    // samples per chunk and 5000 left, 12920 zeros are added.
    const std::size_t remaining = audioBuffer_.size() - audioBufferOffset_;
    if (remaining > 0) {
        audioBuffer_.resize(audioBufferOffset_ + size, 0.0f);
        const auto from = audioBuffer_.begin() + static_cast<std::ptrdiff_t>(audioBufferOffset_);
        const std::vector<float> chunk(from, from + static_cast<std::ptrdiff_t>(size));
        runChunk(chunk, std::nullopt);
        audioBuffer_.clear();
        audioBufferOffset_ = 0;
    }
    // An open span is closed before the ids are decoded, so that whatever this changes in the ids
    // still reaches the returned text.
    if (blankRescueEnabled() && rescueRmsThreshold() > 0 && rescueSpanOpen_) closeSpanAndMaybeRescue();

    // A copy, although decodedSoFar returns a reference: transcript_ is cleared below while the
    // text is still needed.
    NemotronMultilingualDecoded decoded = decodedSoFar();
    // The first language found stays until resetStream, so later utterances of the same stream
    // report it too.
    if (!firstDetectedLanguage_) firstDetectedLanguage_ = decoded.detectedLanguage;
    // The lastFinish values must be taken before the clearing below, or the count would be 0 and
    // the timings empty.
    lastFinishTokenCount_ = static_cast<std::int64_t>(accumulatedTokenIds_.size());
    lastFinishDetectedLanguage_ = firstDetectedLanguage_;
    lastFinishProcessedChunks_ = processedChunks_;
    lastFinishTokenTimings_ = accumulatedTokenTimings_;
    accumulatedTokenIds_.clear();
    transcript_.clear();
    accumulatedTokenTimings_.clear();
    if (vocabularyBias_) vocabularyBias_->resetMatchState();
    if (appendTerminalPunctuation_) return tidyTerminalPunctuation(decoded.text, lastFinishDetectedLanguage_);
    return std::move(decoded.text);
}

std::pair<std::string, std::vector<TokenTiming>> StreamingNemotronMultilingualAsrManager::finishWithTokenTimings() {
    const std::lock_guard lock(mutex_);
    // Uses finishUtterance because the lock is already held; the timings are read under that same
    // lock, so they belong to this text.
    std::string text = finishUtterance();
    return {std::move(text), lastFinishTokenTimings_};
}

std::string StreamingNemotronMultilingualAsrManager::getPartialTranscript() {
    const std::lock_guard lock(mutex_);
    return partialTranscript();
}

std::string StreamingNemotronMultilingualAsrManager::partialTranscript() {
    // decodedSoFar dereferences tokenizer_, so this check has to come first.
    if (!tokenizer_) return {};
    const NemotronMultilingualDecoded& decoded = decodedSoFar();
    if (!firstDetectedLanguage_) firstDetectedLanguage_ = decoded.detectedLanguage;
    return decoded.text;
}

const NemotronMultilingualDecoded& StreamingNemotronMultilingualAsrManager::decodedSoFar() {
    return transcript_.decode(accumulatedTokenIds_, *tokenizer_);
}

std::vector<TokenTiming> StreamingNemotronMultilingualAsrManager::getTokenTimings() const {
    const std::lock_guard lock(mutex_);
    return accumulatedTokenTimings_;
}

void StreamingNemotronMultilingualAsrManager::reset() {
    const std::lock_guard lock(mutex_);
    resetStream();
}

void StreamingNemotronMultilingualAsrManager::resetStream() {
    audioBuffer_.clear();
    accumulatedTokenIds_.clear();
    transcript_.clear();
    accumulatedTokenTimings_.clear();
    lastFinishTokenTimings_.clear();
    processedChunks_ = 0;
    absoluteFrameBase_ = 0;
    audioBufferOffset_ = 0;
    firstDetectedLanguage_.reset();
    if (vocabularyBias_) vocabularyBias_->resetMatchState();
    try {
        resetStates();
    } catch (const std::exception& error) {
        // A failure is logged and not passed on, so reset and cleanup carry on with their
        // remaining steps.
        logger_.error(std::string("Failed to reset states: ") + error.what());
    }
    // Comes after resetStates, so that the prefix is seeded into the fresh states and not wiped by
    // them.
    if (useForcedPrefix_) seedForcedPrefixLogged();
}

void StreamingNemotronMultilingualAsrManager::resetStates() {
    // Kept apart from the rescue bookkeeping, so the states can be reset without losing the open
    // span or the counters.
    resetStatesForRescue();
    resetRescueState();
}

void StreamingNemotronMultilingualAsrManager::resetRescueState() {
    rescueFrameCursor_ = 0;
    rescueSpanStartFrame_ = 0;
    rescueSpanLastSpeechFrame_ = 0;
    rescueSpanSpeechWindows_ = 0;
    rescueSpanPreRollFrames_ = 0;
    rescueSilentWindowRun_ = 0;
    detectedBlankSpanCount_ = 0;
    blankRescueCount_ = 0;
    rescueSpanOpen_ = false;
    rescueSpanOverflowed_ = false;
    inBlankRescue_ = false;
    rescueSpanAudio_.clear();
    rescuePreRollTail_.clear();
}

void StreamingNemotronMultilingualAsrManager::cleanup() {
    const std::lock_guard lock(mutex_);
    // Runs before the pointers are dropped, so nothing it puts into the caches or states outlives
    // the cleanup. With melExtractor_ and encoder_ gone, ready() is false until the next load.
    resetStream();
    melExtractor_.reset();
    prefetchMelExtractor_.reset();
    encoder_.reset();
    decoder_.reset();
    joint_.reset();
    tokenizer_.reset();
    cacheChannel_.reset();
    cacheTime_.reset();
    cacheLen_.reset();
    melCache_.reset();
    hState_.reset();
    cState_.reset();
    logger_.info("StreamingNemotronMultilingualAsrManager resources cleaned up");
}

}  // namespace aurivox
