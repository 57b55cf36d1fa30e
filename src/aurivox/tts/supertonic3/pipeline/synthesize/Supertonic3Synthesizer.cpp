/*
 * Runs one text chunk through duration prediction, text encoding, step-by-step latent refinement
 * and the vocoder, then cuts the waveform to the predicted duration. The id, mask and style
 * tensors are built once and shared by the stages that take them. The duration must come first,
 * because it sets the latent length, which in turn decides the estimator and the padding. Each
 * refinement output is the next step's input. All predictions go through one helper that turns a
 * failure into an error naming the stage; a stop request takes effect between predictions, not
 * inside one.
 */
#include "aurivox/tts/supertonic3/pipeline/synthesize/Supertonic3Synthesizer.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <numeric>
#include <utility>

#include "aurivox/tts/supertonic3/Supertonic3Constants.h"
#include "aurivox/tts/supertonic3/Supertonic3Error.h"
#include "aurivox/tts/supertonic3/pipeline/synthesize/Supertonic3MultiArray.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"
#include "platform/foundation/CancellationError.h"
#include "platform/foundation/LocalizedDescription.h"

namespace aurivox {

namespace {

namespace Constants = Supertonic3Constants;
using platform::coreml::MLMultiArrayDataType;
using platform::coreml::MLMultiArrayPtr;

// Keeps a speed of 0 or below from giving an infinite or negative duration. It also limits slowing
// to 20 times the prediction: 2 s becomes at most 40 s.
constexpr float slowestSpeed = 0.05F;
// In seconds, applied after the speed: 0.1 s predicted at speed 4 gives 0.025 s and is raised to
// 0.05 s.
constexpr float shortestDuration = 0.05F;

void check(const std::stop_token& stop) {
    if (stop.stop_requested()) throw platform::foundation::CancellationError();
}

// A style's tensor shape: 1, then its dims but the first.
std::vector<std::int64_t> styleShape(const std::vector<std::int64_t>& dims) {
    // The first dim is dropped whatever its value: {1, 8, 16} stays as it is, and {4, 8, 16}
    // becomes {1, 8, 16}, which 512 values then fail to match when the tensor is built. Empty or
    // single dims give {1}, which takes exactly one value.
    std::vector<std::int64_t> shape{1};
    if (dims.size() > 1) shape.insert(shape.end(), dims.begin() + 1, dims.end());
    return shape;
}

// Narrows to the tensor's 32 bits by clamping, since a plain cast would wrap: 2^32 + 5 would turn
// into 5, a different id.
std::int32_t clampedId(std::int64_t id) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(id, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// Each channel row of `rows` values extended with zeros (or cut) to `to` values.
std::vector<float> resized(const std::vector<float>& latent, std::int64_t channels, std::int64_t rows,
                           std::int64_t to) {
    // The rows lie one after another, so growing the vector at its end would misplace every
    // channel but the first. Two channels of 3 values taken to 5 go from abcdef to abc00def00:
    // channel 1 moves from offset 3 to offset 5.
    std::vector<float> out(static_cast<std::size_t>(channels * to), 0.0F);
    const std::int64_t kept = std::min(rows, to);
    for (std::int64_t c = 0; c < channels; ++c) {
        std::copy_n(latent.begin() + c * rows, kept, out.begin() + c * to);
    }
    return out;
}

// An input tensor, its building error told as the tensor's own: the shape wanted, the values had.
template <typename T, typename Make>
MLMultiArrayPtr built(const std::vector<T>& values, const std::vector<std::int64_t>& shape, Make make) {
    // Any exception, a failed allocation included, leaves as a shape error of stage "tensor"; the
    // builder's own message survives in the parentheses.
    try {
        return make(values, shape);
    } catch (...) {
        throw Supertonic3Error::invalidTensorShape(
            "tensor", Supertonic3Error::listText(shape),
            "len=" + std::to_string(values.size()) + " (" +
                platform::foundation::localizedDescription(std::current_exception()) + ")");
    }
}

}  // namespace

// An empty source is replaced here once, so infer() passes uniform_ on without testing it.
Supertonic3Synthesizer::Supertonic3Synthesizer(AppLogger logger, std::shared_ptr<Supertonic3ModelStore> store,
                                               Supertonic3UnicodeProcessor processor, UniformSource uniform)
    : logger_(std::move(logger)),
      store_(std::move(store)),
      processor_(std::move(processor)),
      uniform_(uniform ? std::move(uniform) : UniformSource(&Supertonic3LatentSampler::systemUniform)) {}

Supertonic3Synthesizer::Result Supertonic3Synthesizer::infer(const std::string& text, const std::string& language,
                                                             const Supertonic3VoiceStyle& style, int totalSteps,
                                                             float speed, std::stop_token stop) const {
    if (totalSteps < 0) {
        throw Supertonic3Error::invalidTensorShape("total_step", "0 or more steps", std::to_string(totalSteps));
    }
    // The encoder works on lists. The chunk goes in as a list of one, which is why index 0 is read
    // below, after the check that there is an entry.
    const auto encoded = processor_.encode({text}, {language});
    if (encoded.ids.empty()) throw Supertonic3Error::emptyText();

    std::vector<std::int32_t> ids(encoded.ids[0].size());
    std::transform(encoded.ids[0].begin(), encoded.ids[0].end(), ids.begin(), clampedId);
    // The shapes are fixed, so the ids and the mask must each hold exactly textTFixed values; any
    // other number throws here, before a model runs.
    const MLMultiArrayPtr textIds = makeInt32(ids, {1, Constants::textTFixed});
    const MLMultiArrayPtr textMask = makeFloat32(encoded.mask[0][0], {1, 1, Constants::textTFixed});
    const MLMultiArrayPtr styleTtl = makeFloat32(style.ttlValues, styleShape(style.ttlDims));
    const MLMultiArrayPtr styleDp = makeFloat32(style.dpValues, styleShape(style.dpDims));

    check(stop);
    const auto predicted = Supertonic3MultiArray::extractFloats(
        *predict("duration_predictor", store_->durationPredictor(),
                 {{"text_ids", textIds}, {"text_mask", textMask}, {"style_dp", styleDp}}, "duration"));
    if (predicted.empty()) {
        throw Supertonic3Error::inferenceFailed("duration_predictor", "'duration' output holds no value");
    }
    // Speeds above 1 shorten the speech; below 0.05 they act as 0.05; no chunk is shorter than 0.05 s.
    const float duration = std::max(predicted[0] / std::max(speed, slowestSpeed), shortestDuration);

    check(stop);
    // The embedding does not depend on the refinement step, so it is computed once and fed to each
    // of them.
    const MLMultiArrayPtr textEmb = predict("text_encoder", store_->textEncoder(),
                                            {{"text_ids", textIds}, {"text_mask", textMask}, {"style_ttl", styleTtl}},
                                            "text_emb");

    // One copy serves both the noise sampling and the final cut, so the two use the same sample
    // rate even if the store's settings change meanwhile.
    const Supertonic3Config config = store_->config();
    auto noise = Supertonic3LatentSampler::sampleNoisyLatent({duration}, config.ae.sampleRate,
                                                             config.ae.baseChunkSize, config.ttl.chunkCompressFactor,
                                                             config.ttl.latentDim, uniform_);
    const std::int64_t channels = noise.dims.channels;
    const std::int64_t length = noise.dims.length;
    // The estimator is held here for the whole loop, so an unload() of the store meanwhile does
    // not take it away. The vocoder is fetched only after the loop and would then be
    // notInitialized.
    const auto [estimator, padded] = store_->vectorEstimator(length);

    // Fixed-length estimators see the latent and its mask padded with zeros; the vocoder gets
    // the true length back.
    std::vector<float> latentMask = std::move(noise.latentMask);
    std::vector<float> latent = std::move(noise.noisyLatent);
    // With buckets, a latent of 200 steps runs on the 256-step model: each channel row gets 56
    // zeros, and so does the mask. Where the two lengths are equal, nothing is copied.
    if (padded > length) {
        latent = resized(latent, channels, length, padded);
        // The mask is a single row, so extending it at the end is enough, unlike the latent.
        latentMask.resize(static_cast<std::size_t>(padded), 0.0F);
    }
    MLMultiArrayPtr current = makeFloat32(latent, {1, channels, padded});
    // With 0 steps the estimator does not run and the vocoder gets the sampled noise itself.
    if (totalSteps > 0) {
        const MLMultiArrayPtr maskArray = makeFloat32(latentMask, {1, 1, padded});
        const MLMultiArrayPtr totalStep = makeFloat32({static_cast<float>(totalSteps)}, {1});
        // Steps count from 0: with 5 of them current_step goes from 0 to 4 while total_step stays
        // 5.
        for (int step = 0; step < totalSteps; ++step) {
            check(stop);
            const MLMultiArrayPtr output =
                predict("vector_estimator", estimator,
                        {{"noisy_latent", current},
                         {"text_emb", textEmb},
                         {"style_ttl", styleTtl},
                         {"latent_mask", maskArray},
                         {"text_mask", textMask},
                         {"current_step", makeFloat32({static_cast<float>(step)}, {1})},
                         {"total_step", totalStep}},
                        "denoised_latent");
            // Brings the output back to the input's shape and element type, since it is fed in
            // again as noisy_latent.
            current = reshape(output, {1, channels, padded});
        }
    }
    // Drops whatever the estimator wrote into the padded steps, so they do not become sound: 256
    // steps go back to 200 in each channel row.
    if (padded > length) {
        current = makeFloat32(resized(Supertonic3MultiArray::extractFloats(*current), channels, padded, length),
                              {1, channels, length});
    }

    check(stop);
    std::vector<float> wav =
        Supertonic3MultiArray::extractFloats(*predict("vocoder", store_->vocoder(), {{"latent", current}}, "wav"));
    const std::int64_t wanted = Supertonic3LatentSampler::waveformLength(duration, config.ae.sampleRate);
    // Taking the smaller count means the output is only ever cut: 1000 samples where 1200 are
    // wanted stay 1000, without added silence, while the returned duration still tells the longer
    // time.
    const std::int64_t count = std::min(static_cast<std::int64_t>(wav.size()), wanted);
    if (count >= 1) wav.resize(static_cast<std::size_t>(count));
    logger_.debug("Synthesized " + std::to_string(wav.size()) + " samples from " + std::to_string(length) +
                  " latent steps (" + std::to_string(padded) + " fed) in " + std::to_string(totalSteps) + " steps");
    return {std::move(wav), duration};
}

MLMultiArrayPtr Supertonic3Synthesizer::predict(const std::string& stage, const Supertonic3ModelStore::Model& model,
                                                const Inputs& inputs, const std::string& output) const {
    std::map<std::string, platform::coreml::MLFeatureValue> features;
    for (const auto& [name, array] : inputs) features.emplace(name, platform::coreml::MLFeatureValue(array));
    const platform::coreml::MLDictionaryFeatureProvider provider(std::move(features));
    std::shared_ptr<platform::coreml::MLFeatureProvider> outputs;
    // Whatever the prediction throws leaves as inferenceFailed, with the stage's name and the
    // original description.
    try {
        outputs = model->prediction(provider);
    } catch (...) {
        throw Supertonic3Error::inferenceFailed(stage,
                                                platform::foundation::localizedDescription(std::current_exception()));
    }
    const auto value = outputs ? outputs->featureValue(output) : std::nullopt;
    // No outputs at all, no feature of that name and a feature without a multi-array end in the
    // same error, so callers get an array they need not test for null.
    if (!value || !value->multiArrayValue()) {
        throw Supertonic3Error::inferenceFailed(stage, "missing '" + output + "' output");
    }
    return value->multiArrayValue();
}

MLMultiArrayPtr Supertonic3Synthesizer::reshape(const MLMultiArrayPtr& array, const Shape& shape) {
    // The start value is 64-bit because accumulate computes in its type; a plain 1 would narrow
    // the product to int.
    const std::int64_t wanted = std::accumulate(shape.begin(), shape.end(), std::int64_t{1}, std::multiplies<>());
    // Only the number of values has to agree: an output of {channels, padded} is accepted for {1,
    // channels, padded}, as both hold the values in the same row-major order.
    if (array->count() != wanted) {
        throw Supertonic3Error::invalidTensorShape("vector_estimator", Supertonic3Error::listText(shape),
                                                   "count=" + std::to_string(array->count()));
    }
    // Fed again as it is when it already has the shape and element type.
    if (array->shape() == shape && array->dataType() == MLMultiArrayDataType::float32 && array->isPacked()) {
        return array;
    }
    // Reached for a different shape, another element type such as float16, or strided storage; the
    // result is a new packed float32 array.
    return makeFloat32(Supertonic3MultiArray::extractFloats(*array), shape);
}

MLMultiArrayPtr Supertonic3Synthesizer::makeInt32(const std::vector<std::int32_t>& values, const Shape& shape) {
    return built(values, shape, Supertonic3MultiArray::makeInt32);
}

MLMultiArrayPtr Supertonic3Synthesizer::makeFloat32(const std::vector<float>& values, const Shape& shape) {
    return built(values, shape, Supertonic3MultiArray::makeFloat32);
}

}  // namespace aurivox
