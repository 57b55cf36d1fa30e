/*
 * Runs the two-model pipeline: synthesize() pads the ids, runs the encoder, turns its log
 * durations into frame counts with durations(), expands the priors into a noisy latent and runs
 * the bucket model that fits the total. predict() and floats() wrap both model calls, turning
 * failures and undersized outputs into PlivetError before any index is computed. The frame total
 * links the stages: it selects the bucket, sets the frame mask and decides where the audio is cut.
 */
#include "aurivox/tts/plivet/pipeline/PlivetSynthesizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <map>
#include <string>
#include <utility>

#include "aurivox/tts/plivet/PlivetConstants.h"
#include "aurivox/tts/plivet/PlivetError.h"
#include "aurivox/tts/plivet/pipeline/PlivetGaussianNoise.h"
#include "aurivox/tts/styletts2/pipeline/synthesize/StyleTTS2MultiArray.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"
#include "platform/coreml/MLFeatureValue.h"
#include "platform/coreml/MLMultiArray.h"
#include "platform/foundation/CancellationError.h"
#include "platform/foundation/LocalizedDescription.h"

namespace aurivox {

using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using platform::coreml::MLMultiArrayPtr;

namespace {

using Inputs = std::map<std::string, MLMultiArrayPtr>;

constexpr std::int64_t encoderLength = PlivetConstants::encoderTokens;
// A duration this long already overflows every bucket; larger ones count as this, so the sum
// cannot wrap.
constexpr std::int64_t durationCeiling = std::int64_t{1} << 40;

// The shape's product must equal values.size() and the type must match T, because memcpy checks
// neither: 512 floats go with {1, 1, 512} and float32.
template <typename T>
MLMultiArrayPtr multiArray(const std::vector<T>& values, std::vector<std::int64_t> shape, MLMultiArrayDataType type) {
    MLMultiArrayPtr array = MLMultiArray::make(std::move(shape), type);
    std::memcpy(array->dataPointer(), values.data(), values.size() * sizeof(T));
    return array;
}

std::shared_ptr<platform::coreml::MLFeatureProvider> predict(const PlivetModelStore::Model& model,
                                                              const Inputs& inputs) {
    std::map<std::string, platform::coreml::MLFeatureValue> features;
    for (const auto& [name, array] : inputs) features.emplace(name, platform::coreml::MLFeatureValue(array));
    const platform::coreml::MLDictionaryFeatureProvider provider(std::move(features));
    try {
        return model->prediction(provider);
    } catch (...) {
        throw PlivetError::predictionFailed(platform::foundation::localizedDescription(std::current_exception()));
    }
}

// The named output as 32-bit floats, at least `needed` of them.
std::vector<float> floats(const platform::coreml::MLFeatureProvider* outputs, const std::string& name,
                          std::size_t needed) {
    const auto value = outputs ? outputs->featureValue(name) : std::nullopt;
    if (!value || !value->multiArrayValue()) throw PlivetError::predictionFailed("missing output '" + name + "'");
    const MLMultiArray& array = *value->multiArrayValue();
    if (array.dataType() == MLMultiArrayDataType::int32) {
        throw PlivetError::predictionFailed("unsupported dtype for '" + name + "'");
    }
    auto values = StyleTTS2MultiArray::extractFloats(array);
    // The callers index the result without bounds checks, relying on this minimum. Longer outputs
    // pass, and their tail is ignored or cut by the caller.
    if (values.size() < needed) {
        throw PlivetError::predictionFailed("output '" + name + "' holds " + std::to_string(values.size()) +
                                            " values, expected at least " + std::to_string(needed));
    }
    return values;
}

void checkStop(const std::stop_token& stop) {
    if (stop.stop_requested()) throw platform::foundation::CancellationError();
}

}  // namespace

// The variant sets the channel count while the models come from the store, so both must stand for
// the same variant.
PlivetSynthesizer::PlivetSynthesizer(std::shared_ptr<PlivetModelStore> store, PlivetVariant variant)
    : store_(std::move(store)), variant_(variant) {}

std::vector<std::int64_t> PlivetSynthesizer::durations(const std::vector<float>& logw, std::size_t count,
                                                       float speed) {
    const float scale = 1.0f / speed;
    std::vector<std::int64_t> frames(count);
    for (std::size_t j = 0; j < count; ++j) {
        // Rounding up gives any positive finite length at least one frame. For logw 1 and speed 2,
        // 0.5 * 2.718 = 1.359 becomes 2 frames.
        const float duration = std::ceil(scale * std::exp(logw[j]));
        // Also catches a speed of 0, whose infinite scale makes every duration infinite or NaN.
        if (!std::isfinite(duration)) throw PlivetError::inputProcessingFailed("predicted non-finite duration");
        if (duration <= 0) continue;
        // Compared as float before the cast, since converting a float beyond the int64 range is
        // undefined. With at most 512 symbols, the capped sum stays within 2^49.
        frames[j] = duration >= static_cast<float>(durationCeiling) ? durationCeiling
                                                                     : static_cast<std::int64_t>(duration);
    }
    return frames;
}

void PlivetSynthesizer::edgeFade(std::vector<float>& samples) {
    const std::size_t n = samples.size();
    if (n < 2) return;
    const auto fadeLength = static_cast<std::size_t>(PlivetConstants::edgeFadeMs * PlivetConstants::sampleRate / 1000.0);
    // Half the length at most, so the two ramps never overlap. Six samples give length 3 and gains
    // 0, 1/3, 2/3, 2/3, 1/3, 0.
    const std::size_t length = std::min(fadeLength, n / 2);
    for (std::size_t i = 0; i < length; ++i) {
        const float gain = static_cast<float>(i) / static_cast<float>(length);
        samples[i] *= gain;
        samples[n - 1 - i] *= gain;
    }
}

std::vector<float> PlivetSynthesizer::synthesize(const std::vector<std::int32_t>& tokens, float noiseScale,
                                                 float speed, std::uint64_t noiseSeed, std::stop_token stop) const {
    const std::size_t n = tokens.size();
    // The upper bound also protects the copy into the fixed-size buffer below.
    if (n == 0 || n > static_cast<std::size_t>(encoderLength)) {
        throw PlivetError::inputProcessingFailed("token count " + std::to_string(n) + " out of range (1...512)");
    }
    std::vector<std::int32_t> ids(encoderLength, 0);
    std::copy(tokens.begin(), tokens.end(), ids.begin());
    std::vector<float> mask(encoderLength, 0.0f);
    // Ones cover the n real tokens and zeros the padding; the mask is what tells padding from a
    // real id 0.
    std::fill_n(mask.begin(), n, 1.0f);

    // Held as a shared pointer for the whole call, so an unload() on another thread cannot free
    // the encoder during its prediction.
    const PlivetModelStore::Model encoder = store_->encoder();
    checkStop(stop);
    const auto encoded = predict(encoder, {{"tokens", multiArray(ids, {1, encoderLength}, MLMultiArrayDataType::int32)},
                                           {"x_mask", multiArray(mask, {1, 1, encoderLength}, MLMultiArrayDataType::float32)}});
    const auto channels = static_cast<std::size_t>(PlivetConstants::interChannels(variant_));
    // Priors are laid out channel by channel, 512 positions each: 192 channels make 98304 values.
    // logw needs only the n real positions.
    const std::size_t priorSize = channels * static_cast<std::size_t>(encoderLength);
    const auto mean = floats(encoded.get(), "m_p", priorSize);
    const auto logDeviation = floats(encoded.get(), "logs_p", priorSize);
    const auto logw = floats(encoded.get(), "logw", n);

    const auto frames = durations(logw, n, speed);
    std::int64_t total = 0;
    for (const std::int64_t count : frames) total += count;
    if (total < 1) throw PlivetError::inputProcessingFailed("predicted zero total duration");
    // Must come before the cast to int below, which is lossless only for a total within this
    // limit.
    if (total > PlivetConstants::maxFrames) throw PlivetError::durationOverflow(total, PlivetConstants::maxFrames);

    // May load a model on first use, so this step can take much longer than usual; the stop check
    // after it catches a request made meanwhile.
    const auto [model, bucket] = store_->synthesizer(static_cast<int>(total));
    const auto width = static_cast<std::size_t>(bucket);
    std::vector<float> latent(channels * width, 0.0f);
    std::vector<float> frameMask(width, 0.0f);
    std::fill_n(frameMask.begin(), total, 1.0f);
    // Draws in (frame, channel) order; symbols of duration 0 make no frame.
    PlivetGaussianNoise noise(noiseSeed);
    std::size_t frame = 0;
    for (std::size_t j = 0; j < n; ++j) {
        // Each symbol's prior is repeated for its frame count: counts 2, 0, 1 fill frames 0 and 1
        // from symbol 0 and frame 2 from symbol 2. Frames past the total stay zero and draw no
        // noise, so the bucket size does not affect the random sequence.
        for (std::int64_t repeat = 0; repeat < frames[j]; ++repeat, ++frame) {
            for (std::size_t c = 0; c < channels; ++c) {
                // The two layouts have different row lengths. Channel 2, symbol 3 reads prior 2 *
                // 512 + 3 = 1027, while channel 2, frame 10 in a 256-frame bucket writes 2 * 256 +
                // 10 = 522.
                const std::size_t prior = c * static_cast<std::size_t>(encoderLength) + j;
                // Drawn even when noiseScale is 0. Swapping the frame and channel loops would
                // change the output for a given seed.
                const float g = noise.next();
                latent[c * width + frame] = mean[prior] + noiseScale * (g * std::exp(logDeviation[prior]));
            }
        }
    }

    checkStop(stop);
    const auto shape = std::vector<std::int64_t>{1, static_cast<std::int64_t>(channels), bucket};
    const auto decoded = predict(model, {{"z_p", multiArray(latent, shape, MLMultiArrayDataType::float32)},
                                         {"y_mask", multiArray(frameMask, {1, 1, bucket}, MLMultiArrayDataType::float32)}});
    // A minimum of 0 accepts any length, so audio shorter than the wanted count is returned at its
    // own length.
    auto audio = floats(decoded.get(), "audio", 0);
    const auto wanted = static_cast<std::size_t>(total) * PlivetConstants::hopLength;
    // Removes the sound of the padding frames: 100 frames at 256 samples keep 25600. This has to
    // precede the fade, or the fade-out would land in the part that is cut away.
    if (audio.size() > wanted) audio.resize(wanted);
    edgeFade(audio);
    for (float& sample : audio) sample = std::clamp(sample, -1.0f, 1.0f);
    return audio;
}

}  // namespace aurivox
