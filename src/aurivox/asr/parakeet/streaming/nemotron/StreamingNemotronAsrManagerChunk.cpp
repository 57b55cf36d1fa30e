/*
 * Turns one chunk of samples into tokens: mel features, one encoder run, then a greedy loop over
 * the encoder frames that runs the prediction and joint networks, fused or as a pair. Three kinds
 * of state link one chunk to the next: the encoder caches, the last mel frames, and the prediction
 * network's state with its last token. resetStates() must have created the caches and the h and c
 * arrays before the first chunk. Tokens and timings are added to the accumulated lists as they are
 * decoded, and the partial callback follows once the chunk is complete.
 */
#include <algorithm>
#include <chrono>
#include <cmath>

#include "aurivox/asr/parakeet/streaming/EncoderCacheManager.h"
#include "aurivox/asr/parakeet/streaming/detail/MelFrames.h"
#include "aurivox/asr/parakeet/streaming/detail/ModelOutputs.h"
#include "aurivox/asr/parakeet/streaming/detail/TimedPrediction.h"
#include "aurivox/asr/parakeet/streaming/nemotron/StreamingNemotronAsrManager.h"
#include "aurivox/shared/ASRError.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"

namespace aurivox {

namespace {

using platform::coreml::MLDictionaryFeatureProvider;
using platform::coreml::MLFeatureValue;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using platform::coreml::MLMultiArrayPtr;

constexpr std::string_view family = "Nemotron";
// Bounds the inner loop, which would otherwise not end on a frame where the blank never wins.
constexpr int maxSymbolsPerFrame = 10;
constexpr double frameSeconds = 0.08;

}  // namespace

// The encoder, prediction and joint runs and the load-time probe all go through here, so the
// probe's time counts towards timings_.modelSeconds too.
std::shared_ptr<platform::coreml::MLFeatureProvider> StreamingNemotronAsrManager::predict(
    const platform::coreml::MLModel& model, const platform::coreml::MLFeatureProvider& input) {
    return detail::timedPrediction(model, input, timings_.modelSeconds);
}

// melCache_ is null for the first chunk after resetStates(), and the helper is then given a null
// pointer.
MLMultiArrayPtr StreamingNemotronAsrManager::prependMelCache(const MLMultiArray& features) const {
    return detail::prependMelCache(melCache_.get(), features, config_.totalMelFrames, config_.melFeatures,
                                   config_.preEncodeCache);
}

MLMultiArrayPtr StreamingNemotronAsrManager::extractMelCache(const MLMultiArray& features) const {
    return detail::extractMelCache(features, config_.melFeatures, config_.preEncodeCache);
}

MLMultiArrayPtr StreamingNemotronAsrManager::extractEncoderStep(const MLMultiArray& encoded, std::int64_t timeIndex) {
    return detail::frameColumn(encoded, timeIndex);
}

// The prediction network is run on one token at a time, so only its frame 0 is passed on to the
// joint network.
MLMultiArrayPtr StreamingNemotronAsrManager::sliceDecoderOutput(const MLMultiArray& decoderOut) {
    detail::requireFrames(decoderOut, detail::outputName(family, "decoder", "decoder_out"), 1);
    return detail::frameColumn(decoderOut, 0);
}

// Expects mutex_ to be held by the caller. The caches and state arrays are tested along with the
// models because all of them are inputs of the runs below.
void StreamingNemotronAsrManager::processChunk(std::span<const float> chunk) {
    if (!melExtractor_ || !encoder_ || !decoder_ || !joint_ || !cacheChannel_ || !cacheTime_ || !cacheLen_ ||
        !hState_ || !cState_)
        throw ASRError::notInitialized();
    // Working copies for the loop. h and c point to the same arrays as the members, and the loop
    // replaces the pointers instead of writing into the arrays, so hState_ and cState_ keep the
    // chunk's starting state until the end.
    std::int32_t token = lastToken_;
    MLMultiArrayPtr h = hState_;
    MLMultiArrayPtr c = cState_;

    const auto start = std::chrono::steady_clock::now();
    const MLMultiArrayPtr features = melExtractor_->melSpectrogram(chunk);
    timings_.frontEndSeconds += detail::secondsSince(start);
    // mel_length is config_.totalMelFrames for each chunk, including the first after a reset and a
    // zero-padded last one; it does not follow the amount of real audio.
    const auto output = predict(*encoder_, MLDictionaryFeatureProvider({
                                               {"mel", MLFeatureValue(prependMelCache(*features))},
                                               {"mel_length", MLFeatureValue(detail::int32Array({1}, config_.totalMelFrames))},
                                               {"cache_channel", MLFeatureValue(cacheChannel_)},
                                               {"cache_time", MLFeatureValue(cacheTime_)},
                                               {"cache_len", MLFeatureValue(cacheLen_)},
                                           }));
    const auto caches =
        EncoderCacheManager::extractCachesFromOutput(*output, "cache_channel_out", "cache_time_out", "cache_len_out");
    // A cache the encoder did not return keeps its previous array.
    if (caches.channel) cacheChannel_ = caches.channel;
    if (caches.time) cacheTime_ = caches.time;
    if (caches.len) cacheLen_ = caches.len;
    const auto encoded = detail::outputArray(*output, "encoded");
    if (!encoded) throw ASRError::processingFailed("Encoder failed to produce output");
    detail::requireFrames(*encoded, detail::outputName(family, "encoder", "encoded"));
    // Has to follow the encoder run, whose input was built from the previous chunk's frames. It is
    // cut from this chunk's own features, not from the input with the old frames in front.
    melCache_ = extractMelCache(*features);

    // Greedy decoding: a frame ends with a blank or after its tenth token. The token and the
    // prediction network's state reach the recognizer only once the whole chunk has decoded.
    const std::int64_t frames = encoded->shape()[2];
    bool emitted = false;
    for (std::int64_t t = 0; t < frames; ++t) {
        const MLMultiArrayPtr frame = extractEncoderStep(*encoded, t);
        // The counter moves only when a token is emitted, at the bottom of the loop; a blank
        // leaves through the break.
        for (int symbols = 0; symbols < maxSymbolsPerFrame;) {
            const auto tokenInput = detail::int32Array({1, 1}, token);
            const auto tokenLength = detail::int32Array({1}, 1);
            MLMultiArrayPtr logits, nextH, nextC;
            // Both branches must fill logits, nextH and nextC, as the code after them does not
            // know which one ran. The fused model takes the encoder frame and the token in one
            // run; the pair needs two, with the prediction output passed to the joint network.
            if (decoderJoint_) {
                const auto fused = predict(*decoderJoint_, MLDictionaryFeatureProvider({
                                                               {"token", MLFeatureValue(tokenInput)},
                                                               {"token_length", MLFeatureValue(tokenLength)},
                                                               {"h_in", MLFeatureValue(h)},
                                                               {"c_in", MLFeatureValue(c)},
                                                               {"encoder", MLFeatureValue(frame)},
                                                           }));
                logits = detail::outputArray(*fused, "logits");
                nextH = detail::outputArray(*fused, "h_out");
                nextC = detail::outputArray(*fused, "c_out");
                if (!logits || !nextH || !nextC) throw ASRError::processingFailed("Fused decoder_joint failed");
            } else {
                const auto prediction = predict(*decoder_, MLDictionaryFeatureProvider({
                                                               {"token", MLFeatureValue(tokenInput)},
                                                               {"token_length", MLFeatureValue(tokenLength)},
                                                               {"h_in", MLFeatureValue(h)},
                                                               {"c_in", MLFeatureValue(c)},
                                                           }));
                const auto decoderOut = detail::outputArray(*prediction, "decoder_out");
                nextH = detail::outputArray(*prediction, "h_out");
                nextC = detail::outputArray(*prediction, "c_out");
                if (!decoderOut || !nextH || !nextC) throw ASRError::processingFailed("Decoder failed");
                const auto joint = predict(*joint_, MLDictionaryFeatureProvider({
                                                        {"encoder", MLFeatureValue(frame)},
                                                        {"decoder", MLFeatureValue(sliceDecoderOutput(*decoderOut))},
                                                    }));
                logits = detail::outputArray(*joint, "logits");
                if (!logits) throw ASRError::processingFailed("Joint failed");
            }
            const std::int64_t choice = detail::argMax(*logits, detail::outputName(family, "joint", "logits"));
            // On a blank, nextH and nextC are dropped and token, h and c stay as they were: the
            // prediction state advances only with emitted tokens, and the next frame starts from
            // the same state.
            if (choice == config_.blankIdx) break;
            const int id = static_cast<int>(choice);
            accumulatedTokenIds_.push_back(id);
            // With absoluteFrameBase_ at 28 and t at 3, the token starts at 31 * 0.08 = 2.48 s and
            // ends at 2.56 s. Tokens from the same frame share both times.
            const double startTime = static_cast<double>(absoluteFrameBase_ + t) * frameSeconds;
            // An id without a piece is still recorded, with empty text. The closing 1.0f is a
            // constant, not a value computed from the logits.
            std::optional<std::string> piece = tokenizer_ ? tokenizer_->rawToken(id) : std::nullopt;
            accumulatedTokenTimings_.push_back(
                TokenTiming{piece.value_or(""), id, startTime, startTime + frameSeconds, 1.0f});
            emitted = true;
            token = id;
            h = std::move(nextH);
            c = std::move(nextC);
            ++symbols;
        }
    }

    // Counts each encoder frame, whether or not it gave a token, so silence moves the later token
    // times forward as well.
    absoluteFrameBase_ += frames;
    lastToken_ = token;
    hState_ = std::move(h);
    cState_ = std::move(c);
    // Called at most once per chunk, and not for a chunk of blanks only. It comes after the state
    // is stored and passes the full text so far, not just this chunk's tokens.
    if (emitted && partialCallback_ && tokenizer_) partialCallback_(transcript());
    ++processedChunks_;
}

}  // namespace aurivox
