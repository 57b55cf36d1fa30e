#include <algorithm>
#include <chrono>
#include <cmath>

#include "aurivox/asr/parakeet/streaming/EncoderCacheManager.h"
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
constexpr int maxSymbolsPerFrame = 10;
constexpr double frameSeconds = 0.08;

// The index of the largest logit, the lowest among equal ones; NaN never wins.
std::int64_t argMax(const MLMultiArray& logits) {
    if (logits.count() < 1) throw ASRError::processingFailed(detail::outputName(family, "joint", "logits") + " has no elements");
    std::int64_t best = 0;
    if (logits.dataType() == MLMultiArrayDataType::float32 && logits.isPacked()) {
        const auto* values = static_cast<const float*>(logits.dataPointer());
        float top = values[0];
        for (std::int64_t i = 1; i < logits.count(); ++i) {
            if (values[i] > top || (std::isnan(top) && !std::isnan(values[i]))) {
                top = values[i];
                best = i;
            }
        }
        return best;
    }
    double top = logits.value(0);
    for (std::int64_t i = 1; i < logits.count(); ++i) {
        const double value = logits.value(i);
        if (value > top || (std::isnan(top) && !std::isnan(value))) {
            top = value;
            best = i;
        }
    }
    return best;
}

// A [bands, frames] copy between two [1, bands, _] arrays: frames [from, from + count) of the
// source to [to, to + count) of the destination, read through the source's strides.
void copyFrames(const MLMultiArray& source, std::int64_t from, MLMultiArray& destination, std::int64_t to,
                std::int64_t count) {
    const std::int64_t bands = destination.shape()[1];
    const std::int64_t width = destination.shape()[2];
    const std::int64_t bandStride = source.strides()[1];
    const std::int64_t frameStride = source.strides()[2];
    auto* out = static_cast<float*>(destination.dataPointer());
    const bool floats = source.dataType() == MLMultiArrayDataType::float32;
    const auto* in = static_cast<const float*>(source.dataPointer());
    for (std::int64_t band = 0; band < bands; ++band) {
        float* row = out + band * width + to;
        const std::int64_t base = band * bandStride + from * frameStride;
        for (std::int64_t j = 0; j < count; ++j)
            row[j] = floats ? in[base + j * frameStride]
                            : static_cast<float>(source.valueAtStorageOffset(base + j * frameStride));
    }
}

}  // namespace

std::shared_ptr<platform::coreml::MLFeatureProvider> StreamingNemotronAsrManager::predict(
    const platform::coreml::MLModel& model, const platform::coreml::MLFeatureProvider& input) {
    return detail::timedPrediction(model, input, timings_.modelSeconds);
}

MLMultiArrayPtr StreamingNemotronAsrManager::prependMelCache(const MLMultiArray& features) const {
    const std::int64_t total = config_.totalMelFrames;
    auto input = MLMultiArray::make({1, config_.melFeatures, total}, MLMultiArrayDataType::float32);
    // Columns nobody writes stay 0 (not the log floor): after a reset the first chunk sees
    // zero frames where the cache will be.
    if (melCache_) copyFrames(*melCache_, 0, *input, 0, std::min(melCache_->shape()[2], total));
    const std::int64_t own = std::clamp<std::int64_t>(total - config_.preEncodeCache, 0, features.shape()[2]);
    copyFrames(features, 0, *input, config_.preEncodeCache, own);
    return input;
}

MLMultiArrayPtr StreamingNemotronAsrManager::extractMelCache(const MLMultiArray& features) const {
    const std::int64_t frames = features.shape()[2];
    const std::int64_t kept = std::min<std::int64_t>(frames, config_.preEncodeCache);
    auto cache = MLMultiArray::make({1, config_.melFeatures, kept}, MLMultiArrayDataType::float32);
    copyFrames(features, frames - kept, *cache, 0, kept);
    return cache;
}

MLMultiArrayPtr StreamingNemotronAsrManager::extractEncoderStep(const MLMultiArray& encoded, std::int64_t timeIndex) {
    return detail::frameColumn(encoded, timeIndex);
}

MLMultiArrayPtr StreamingNemotronAsrManager::sliceDecoderOutput(const MLMultiArray& decoderOut) {
    detail::requireFrames(decoderOut, detail::outputName(family, "decoder", "decoder_out"), 1);
    return detail::frameColumn(decoderOut, 0);
}

void StreamingNemotronAsrManager::processChunk(std::span<const float> chunk) {
    if (!melExtractor_ || !encoder_ || !decoder_ || !joint_ || !cacheChannel_ || !cacheTime_ || !cacheLen_ ||
        !hState_ || !cState_)
        throw ASRError::notInitialized();
    std::int32_t token = lastToken_;
    MLMultiArrayPtr h = hState_;
    MLMultiArrayPtr c = cState_;

    const auto start = std::chrono::steady_clock::now();
    const MLMultiArrayPtr features = melExtractor_->melSpectrogram(chunk);
    timings_.frontEndSeconds += detail::secondsSince(start);
    const auto output = predict(*encoder_, MLDictionaryFeatureProvider({
                                               {"mel", MLFeatureValue(prependMelCache(*features))},
                                               {"mel_length", MLFeatureValue(detail::int32Array({1}, config_.totalMelFrames))},
                                               {"cache_channel", MLFeatureValue(cacheChannel_)},
                                               {"cache_time", MLFeatureValue(cacheTime_)},
                                               {"cache_len", MLFeatureValue(cacheLen_)},
                                           }));
    const auto caches =
        EncoderCacheManager::extractCachesFromOutput(*output, "cache_channel_out", "cache_time_out", "cache_len_out");
    if (caches.channel) cacheChannel_ = caches.channel;
    if (caches.time) cacheTime_ = caches.time;
    if (caches.len) cacheLen_ = caches.len;
    const auto encoded = detail::outputArray(*output, "encoded");
    if (!encoded) throw ASRError::processingFailed("Encoder failed to produce output");
    detail::requireFrames(*encoded, detail::outputName(family, "encoder", "encoded"));
    melCache_ = extractMelCache(*features);

    // Greedy decoding: a frame ends with a blank or after its tenth token. The token and the
    // prediction network's state reach the recognizer only once the whole chunk has decoded.
    const std::int64_t frames = encoded->shape()[2];
    bool emitted = false;
    for (std::int64_t t = 0; t < frames; ++t) {
        const MLMultiArrayPtr frame = extractEncoderStep(*encoded, t);
        for (int symbols = 0; symbols < maxSymbolsPerFrame;) {
            const auto tokenInput = detail::int32Array({1, 1}, token);
            const auto tokenLength = detail::int32Array({1}, 1);
            MLMultiArrayPtr logits, nextH, nextC;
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
            const std::int64_t choice = argMax(*logits);
            if (choice == config_.blankIdx) break;
            const int id = static_cast<int>(choice);
            accumulatedTokenIds_.push_back(id);
            const double startTime = static_cast<double>(absoluteFrameBase_ + t) * frameSeconds;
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

    absoluteFrameBase_ += frames;
    lastToken_ = token;
    hState_ = std::move(h);
    cState_ = std::move(c);
    if (emitted && partialCallback_ && tokenizer_) partialCallback_(transcript());
    ++processedChunks_;
}

}  // namespace aurivox
