/*
 * Takes one window of samples through the front end, encoder and decoder, then adds the outcome to
 * the stream's state. The encoder's caches are both input and output, so windows must arrive in
 * stream order. Decoded tokens extend the lists and trigger the partial callback; after that
 * confirmEndOfUtterance weighs the end-of-utterance signal against the stream position. Both
 * methods expect mutex_ to be held by the caller.
 */
#include <chrono>
#include <cstring>

#include "aurivox/asr/parakeet/streaming/EncoderCacheManager.h"
#include "aurivox/asr/parakeet/streaming/StreamingAsrUtils.h"
#include "aurivox/asr/parakeet/streaming/detail/ModelOutputs.h"
#include "aurivox/asr/parakeet/streaming/detail/TimedPrediction.h"
#include "aurivox/asr/parakeet/streaming/eou/StreamingEouAsrManager.h"
#include "aurivox/shared/ASRError.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"

namespace aurivox {

namespace {

using platform::coreml::MLDictionaryFeatureProvider;
using platform::coreml::MLFeatureValue;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;

}  // namespace

void StreamingEouAsrManager::processChunkAndDecode(std::span<const float> chunk) {
    // The tokenizer is not required here: without it ids and times still collect, but no pieces
    // are stored and no callback is made.
    if (!streamingEncoder_ || !preCache_ || !cacheLastChannel_ || !cacheLastTime_ || !cacheLastChannelLen_ ||
        !rnntDecoder_)
        throw ASRError::notInitialized();

    // Pre-emphasis starts afresh in every chunk: no sample is carried over from the last one.
    const auto start = std::chrono::steady_clock::now();
    const AudioMelSpectrogram::FlatResult mel = melProcessor_.computeFlat(chunk, 0.0f);
    timings_.frontEndSeconds += detail::secondsSince(start);
    const int frames = mel.numFrames;
    const auto audioSignal = MLMultiArray::make({1, 128, frames}, MLMultiArrayDataType::float32);
    // The copy relies on the front end returning exactly 128 × frames values.
    std::memcpy(audioSignal->dataPointer(), mel.mel.data(), mel.mel.size() * sizeof(float));
    if (debugFeatures_) debugFeatureBuffer_.insert(debugFeatureBuffer_.end(), mel.mel.begin(), mel.mel.end());

    const auto output = detail::timedPrediction(*streamingEncoder_, MLDictionaryFeatureProvider({
        {"audio_signal", MLFeatureValue(audioSignal)},
        {"audio_length", MLFeatureValue(detail::int32Array({1}, frames))},
        {"pre_cache", MLFeatureValue(preCache_)},
        {"cache_last_channel", MLFeatureValue(cacheLastChannel_)},
        {"cache_last_time", MLFeatureValue(cacheLastTime_)},
        {"cache_last_channel_len", MLFeatureValue(cacheLastChannelLen_)},
    }), timings_.modelSeconds);

    // The caches the encoder answered replace the old ones, even when the chunk fails below.
    if (auto array = detail::outputArray(*output, "new_pre_cache")) preCache_ = std::move(array);
    const auto caches = EncoderCacheManager::extractCachesFromOutput(
        *output, "new_cache_last_channel", "new_cache_last_time", "new_cache_last_channel_len");
    // A cache missing from the output keeps its old array; storing null would make the next chunk
    // fail the check at the top.
    if (caches.channel) cacheLastChannel_ = caches.channel;
    if (caches.time) cacheLastTime_ = caches.time;
    if (caches.len) cacheLastChannelLen_ = caches.len;

    const auto encoded = detail::outputArray(*output, "encoded_output");
    // Thrown before the counters move, so a chunk that fails here adds nothing to the stream time.
    if (!encoded) throw ASRError::processingFailed("Missing encoder output");

    // The decoder keeps a running total, so only the difference belongs to this chunk: 1.20 s
    // before and 1.25 s after adds 0.05 s.
    const double decoderSeconds = rnntDecoder_->predictionSeconds();
    const RnntDecoder::DecodeResult result =
        rnntDecoder_->decodeWithEOU(*encoded, 0, 0, chunkSize_.validOutputLen());
    timings_.modelSeconds += rnntDecoder_->predictionSeconds() - decoderSeconds;

    const bool decodedTokens = !result.tokenIds.empty();
    accumulatedTokenIds_.insert(accumulatedTokenIds_.end(), result.tokenIds.begin(), result.tokenIds.end());
    if (tokenizer_ && decodedTokens) {
        for (const int id : result.tokenIds) {
            const auto piece = tokenizer_->rawToken(id);
            // An id without a piece, say 7, is stored as "<id:7>", which keeps one entry per id.
            accumulatedRawTokenStrings_.push_back(piece ? *piece : "<id:" + std::to_string(id) + ">");
        }
    }
    if (decodedTokens) {
        // Chunk k starts at k × shift; its decoded frames are a frame duration apart.
        const std::int64_t frameMs = chunkSize_.frameDurationMs();
        // With 4 valid frames per chunk of 80 ms each, frame 2 of chunk 3 is at (3 × 4 + 2) × 80 =
        // 1120 ms.
        for (const int frame : result.tokenFrames)
            accumulatedTokenTimestampsMs_.push_back((processedChunks_ * chunkSize_.validOutputLen() + frame) * frameMs);
    }
    if (partialCallback_ && tokenizer_ && decodedTokens) partialCallback_(transcript());

    // Advanced before the check below, so that the signal is timed with this chunk included.
    totalSamplesProcessed_ += chunkSize_.shiftSamples();
    confirmEndOfUtterance(decodedTokens, result.eouDetected);
    // Comes last because the token times and the log line above use the index of the current
    // chunk, counted from 0.
    ++processedChunks_;
}

// Example with a shift of 5120 samples and a debounce of 640 ms: a signal at sample 16000 has 0 ms
// elapsed, the next silent chunk 320 ms, and the one after, at 26240, reaches 640 ms and confirms.
void StreamingEouAsrManager::confirmEndOfUtterance(bool decodedTokens, bool reportedEndOfUtterance) {
    if (decodedTokens) {
        // New words cancel a pending signal, even one reported in the same chunk.
        eouFirstDetectedAt_.reset();
        return;
    }
    // Once a signal is pending, later silent chunks keep counting even if the decoder does not
    // report it again.
    if (!reportedEndOfUtterance && !eouFirstDetectedAt_) return;
    const std::int64_t now = totalSamplesProcessed_;
    if (!eouFirstDetectedAt_) eouFirstDetectedAt_ = now;
    // Multiplying before dividing keeps the milliseconds: 5120 / 16000 alone would be 0 in
    // integers.
    if (eouDetected_ || (now - *eouFirstDetectedAt_) * 1000 / 16000 < eouDebounceMs_) return;
    eouDetected_ = true;
    // This is where the confirmation falls, not where the signal came: 1640 ms in the example
    // above, not 1000.
    const std::int64_t milliseconds = now * 1000 / 16000;
    logger_.info("EOU confirmed at chunk " + std::to_string(processedChunks_) + " (" + std::to_string(milliseconds) +
                 "ms)");
    accumulatedEouTimestampsMs_.push_back(milliseconds);
    if (eouCallback_ && tokenizer_) eouCallback_(transcript());
}

}  // namespace aurivox
