/*
 * Turns one chunk of audio samples into tokens, token times and partial text. processChunk
 * computes mel features, prepends the cached mel frames, runs the encoder with the caches of the
 * previous chunk and passes the encoded frames to decodeFrames. For each frame that loop runs the
 * decoder and joint models until they choose blank, and emitToken records every other token and
 * moves the decoder state forward. The mel cache, encoder caches, decoder state, last token and
 * frame base carry over between calls, so chunks must arrive in the order of the audio.
 */
#include <algorithm>
#include <chrono>

#include "aurivox/asr/parakeet/detail/ShapeText.h"
#include "aurivox/asr/parakeet/streaming/detail/MelFrames.h"
#include "aurivox/asr/parakeet/streaming/detail/ModelOutputs.h"
#include "aurivox/asr/parakeet/streaming/nemotron/StreamingNemotronMultilingualAsrManager.h"
#include "aurivox/shared/ASRError.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"

namespace aurivox {

namespace {

using platform::coreml::MLDictionaryFeatureProvider;
using platform::coreml::MLFeatureValue;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayPtr;
using platform::coreml::MLPredictionOptions;

constexpr std::string_view family = "Nemotron multilingual";
// Bounds the tokens taken from one frame, so that a model which keeps choosing something other
// than blank cannot hold the loop on that frame.
constexpr int maxSymbolsPerFrame = 10;
constexpr double frameSeconds = 0.08;

// The steady clock never runs backwards, so the difference is not negative and the cast to
// unsigned cannot wrap.
std::uint64_t nanosSince(std::chrono::steady_clock::time_point start) {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
}

// The prepared options of a model, or fresh default ones.
MLPredictionOptions optionsOr(const std::optional<MLPredictionOptions>& prepared) {
    return prepared ? *prepared : MLPredictionOptions{};
}

}  // namespace

MLMultiArrayPtr StreamingNemotronMultilingualAsrManager::prependMelCache(const MLMultiArray& chunkMel) const {
    return detail::prependMelCache(melCache_.get(), chunkMel, config_.totalMelFrames, config_.melFeatures,
                                   config_.preEncodeCache);
}

MLMultiArrayPtr StreamingNemotronMultilingualAsrManager::extractMelCache(const MLMultiArray& chunkMel) const {
    return detail::extractMelCache(chunkMel, config_.melFeatures, config_.preEncodeCache);
}

// The fused model wins when it is loaded. The separate pair counts only when both halves are
// present, since one alone gives no scores. An empty result is left for the caller to report.
std::optional<StreamingNemotronMultilingualAsrManager::DecodePath> StreamingNemotronMultilingualAsrManager::decodePath()
    const {
    if (decoderJoint_) return DecodePath::fused;
    if (decoder_ && joint_) return DecodePath::bare;
    return std::nullopt;
}

void StreamingNemotronMultilingualAsrManager::processChunk(std::span<const float> chunk,
                                                           const std::optional<std::vector<float>>& nextChunkSamples) {
    // The next chunk is handed over for encoding ahead of time; this pipeline encodes every
    // chunk when it is decoded, so it goes unread here.
    static_cast<void>(nextChunkSamples);
    if (!melExtractor_ || !encoder_ || !cacheChannel_ || !cacheTime_ || !cacheLen_ || !hState_ || !cState_ ||
        !tokenizer_)
        throw ASRError::notInitialized();
    // Decoding works on this copy. It shares the arrays with the members, but a step replaces its
    // pointers and does not write into the arrays, so hState_, cState_ and lastToken_ keep their
    // old values until the whole chunk has been decoded.
    WorkingState state{hState_, cState_, lastToken_};
    ++chunkCount_;

    const auto t0 = std::chrono::steady_clock::now();
    const MLMultiArrayPtr mel = melExtractor_->melSpectrogram(chunk);
    prepNanos_ += nanosSince(t0);
    const auto t1 = std::chrono::steady_clock::now();
    // With an encoder state object, the channel and time caches are neither passed in nor read
    // back. The cache length still travels as an ordinary input and output in both modes.
    const bool stateful = encoderState_ != nullptr;
    // The mel length given is the configured total, however many frames this chunk produced.
    std::map<std::string, MLFeatureValue> inputs{
        {"mel", MLFeatureValue(prependMelCache(*mel))},
        {"mel_length", MLFeatureValue(detail::int32Array({1}, static_cast<std::int32_t>(config_.totalMelFrames)))},
        {"cache_len", MLFeatureValue(cacheLen_)},
        {"prompt_id", MLFeatureValue(detail::int32Array({1}, currentPromptId_))},
    };
    if (!stateful) {
        inputs.emplace("cache_channel", MLFeatureValue(cacheChannel_));
        inputs.emplace("cache_time", MLFeatureValue(cacheTime_));
    }
    const MLDictionaryFeatureProvider provider(std::move(inputs));
    const MLPredictionOptions options = optionsOr(encoderPredictionOptions_);
    const auto output = stateful ? encoder_->prediction(provider, *encoderState_, options)
                                 : encoder_->prediction(provider, options);
    if (!stateful) {
        // A cache output that is absent leaves the previous array in place; only a missing
        // "encoded" output is an error.
        if (auto channel = detail::outputArray(*output, "cache_channel_out")) cacheChannel_ = std::move(channel);
        if (auto time = detail::outputArray(*output, "cache_time_out")) cacheTime_ = std::move(time);
    }
    if (auto length = detail::outputArray(*output, "cache_len_out")) cacheLen_ = std::move(length);
    const MLMultiArrayPtr encoded = detail::outputArray(*output, "encoded");
    if (!encoded) throw ASRError::processingFailed("Encoder failed to produce output");
    detail::requireFrames(*encoded, detail::outputName(family, "encoder", "encoded"));
    encNanos_ += nanosSince(t1);
    // Must come after prependMelCache has read the old cache, or this chunk would get its own
    // frames in front instead of those of the chunk before. The new cache is taken from the
    // chunk's mel alone, not from the joined input.
    melCache_ = extractMelCache(*mel);

    const auto decodeStart = std::chrono::steady_clock::now();
    std::vector<int> newTokens;
    // Without encoded frames the working state passes through unchanged, and the frame base below
    // moves by zero.
    if (encoded->shape()[2] > 0) decodeFrames(*encoded, state, newTokens);
    decNanos_ += nanosSince(decodeStart);
    // Hands the state after the last emitted token to the next chunk, so decoding continues across
    // the boundary as if the frames were one sequence.
    lastToken_ = state.token;
    hState_ = std::move(state.h);
    cState_ = std::move(state.c);
    // The callback receives the text of all tokens accumulated so far, not just the new ones. A
    // chunk that yields only blanks does not call it.
    if (!newTokens.empty() && partialCallback_) partialCallback_(tokenizer_->decode(accumulatedTokenIds_).text);

    // Has to follow decoding, because token times add this base to the index within the chunk.
    // With 14 frames per chunk, frame 3 of the second chunk is frame 17 and starts at 1.36 s.
    absoluteFrameBase_ += encoded->shape()[2];
    ++processedChunks_;
}

// Uses the prepared buffer only if its element count equals the frame width, and otherwise returns
// a separate array. The buffer is overwritten by the next call, so a returned frame must be used
// up before the next one is requested.
MLMultiArrayPtr StreamingNemotronMultilingualAsrManager::encoderStep(const MLMultiArray& encoded, std::int64_t t) {
    const std::int64_t width = encoded.shape()[1];
    if (encoderStepBuf_ && encoderStepBuf_->count() == width) {
        detail::fillFrameColumn(*encoderStepBuf_, encoded, t);
        return encoderStepBuf_;
    }
    return detail::frameColumn(encoded, t);
}

// With reuse, every call returns the same array with a new value in it, so the prediction that
// reads it must be done before the next token is requested.
MLMultiArrayPtr StreamingNemotronMultilingualAsrManager::tokenInput(std::int32_t token, bool reuse) {
    if (reuse && tokenInputBuf_) {
        tokenInputBuf_->setValue(0, token);
        return tokenInputBuf_;
    }
    return detail::int32Array({1, 1}, token);
}

// The prepared array is handed out without being written, so it must already hold the 1 that the
// fallback creates.
MLMultiArrayPtr StreamingNemotronMultilingualAsrManager::tokenLength(bool reuse) {
    if (reuse && tokenLenBuf_) return tokenLenBuf_;
    return detail::int32Array({1}, 1);
}

// Greedy decoding: each step feeds the last emitted token and its state, takes the best score, and
// either emits a token and stays on the frame or meets blank and moves on.
void StreamingNemotronMultilingualAsrManager::decodeFrames(const MLMultiArray& encoded, WorkingState& state,
                                                           std::vector<int>& newTokens) {
    const std::int64_t frames = encoded.shape()[2];
    for (std::int64_t t = 0; t < frames; ++t) {
        // The step buffer is rewritten per frame; the frame's steps all read it.
        const MLMultiArrayPtr frame = encoderStep(encoded, t);
        // Only the presence of the variable counts; any value turns reuse off.
        const bool reuse = !platform::foundation::Environment::process().contains("AURIVOX_DISABLE_TOKEN_PREALLOC");
        // The counter rises only when a token is emitted; the loop ends on blank or at the limit.
        for (int symbols = 0; symbols < maxSymbolsPerFrame;) {
            const std::optional<DecodePath> path = decodePath();
            if (!path)
                throw ASRError::processingFailed(
                    "No decode path: need a fused decoder_joint (B1/B3/B2) or bare decoder+joint");
            MLMultiArrayPtr logits, h, c;
            if (*path == DecodePath::fused) {
                const auto fused = decoderJoint_->prediction(MLDictionaryFeatureProvider({
                                                                 {"token", MLFeatureValue(tokenInput(state.token, reuse))},
                                                                 {"token_length", MLFeatureValue(tokenLength(reuse))},
                                                                 {"h_in", MLFeatureValue(state.h)},
                                                                 {"c_in", MLFeatureValue(state.c)},
                                                                 {"encoder", MLFeatureValue(frame)},
                                                             }),
                                                             optionsOr(decoderJointPredictionOptions_));
                logits = detail::outputArray(*fused, "logits");
                h = detail::outputArray(*fused, "h_out");
                c = detail::outputArray(*fused, "c_out");
                if (!logits || !h || !c) throw ASRError::processingFailed("Fused decoder_joint failed");
            } else {
                // The separate pair takes two predictions: the decoder turns token and state into
                // its output, and the joint scores that output against the frame.
                const auto prediction = decoder_->prediction(MLDictionaryFeatureProvider({
                                                                 {"token", MLFeatureValue(tokenInput(state.token, reuse))},
                                                                 {"token_length", MLFeatureValue(tokenLength(reuse))},
                                                                 {"h_in", MLFeatureValue(state.h)},
                                                                 {"c_in", MLFeatureValue(state.c)},
                                                             }),
                                                             optionsOr(decoderPredictionOptions_));
                const auto decoderOut = detail::outputArray(*prediction, "decoder_out");
                h = detail::outputArray(*prediction, "h_out");
                c = detail::outputArray(*prediction, "c_out");
                if (!decoderOut || !h || !c) throw ASRError::processingFailed("Decoder failed");
                // Checked before frame 0 of this output is read for the joint.
                detail::requireFrames(*decoderOut, detail::outputName(family, "decoder", "decoder_out"), 1);
                const auto joint = joint_->prediction(MLDictionaryFeatureProvider({
                                                          {"encoder", MLFeatureValue(frame)},
                                                          {"decoder", MLFeatureValue(detail::frameColumn(*decoderOut, 0))},
                                                      }),
                                                      optionsOr(jointPredictionOptions_));
                logits = detail::outputArray(*joint, "logits");
                if (!logits) throw ASRError::processingFailed("Joint failed");
            }
            const std::int64_t choice = detail::argMax(*logits, detail::outputName(family, "joint", "logits"));
            // The h and c of a blank step are dropped. If 7 was the last token emitted, the next
            // frame feeds 7 again with the same state as this step.
            if (choice == config_.blankIdx) break;
            emitToken(static_cast<int>(choice), t, std::move(h), std::move(c), state, newTokens);
            ++symbols;
        }
    }
}

// Language tags are stored and fed back to the decoder like other tokens, but they get no timing
// entry. accumulatedTokenIds_ can therefore be longer than accumulatedTokenTimings_, and the two
// must not be matched by index.
void StreamingNemotronMultilingualAsrManager::emitToken(int token, std::int64_t frameInChunk, MLMultiArrayPtr h,
                                                        MLMultiArrayPtr c, WorkingState& state,
                                                        std::vector<int>& newTokens) {
    newTokens.push_back(token);
    accumulatedTokenIds_.push_back(token);
    appendTokenTiming(token, frameInChunk);
    state.token = token;
    state.h = std::move(h);
    state.c = std::move(c);
    if (config_.langTagTokenIds.count(token) != 0) {
        if (const auto piece = tokenizerPiece(token))
            recordDetectedLanguage(NemotronMultilingualTokenizer::stripAngleBrackets(*piece));
    }
}

void StreamingNemotronMultilingualAsrManager::appendTokenTiming(int token, std::int64_t frameInChunk) {
    // Tags name a language, not a sound: they get no time.
    if (config_.langTagTokenIds.count(token) != 0) return;
    const double startTime = static_cast<double>(absoluteFrameBase_ + frameInChunk) * frameSeconds;
    // An id without a raw token still gets an entry, with empty text. The end is always one frame
    // after the start, and the 1.0 is a constant, not derived from the scores.
    accumulatedTokenTimings_.push_back(
        TokenTiming{tokenizer_->rawToken(token).value_or(""), token, startTime, startTime + frameSeconds, 1.0f});
}

// Decodes the id on its own. A tag comes back as a detected language instead of text, so the
// brackets are put around it here and emitToken strips them again. With neither language nor text
// the result is empty and no language is recorded.
std::optional<std::string> StreamingNemotronMultilingualAsrManager::tokenizerPiece(int token) const {
    const NemotronMultilingualDecoded decoded = tokenizer_->decode({token});
    if (decoded.detectedLanguage) return "<" + *decoded.detectedLanguage + ">";
    if (decoded.text.empty()) return std::nullopt;
    return decoded.text;
}

}  // namespace aurivox
