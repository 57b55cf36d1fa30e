/*
 * Turns token ids and two style vectors into audio by running seven model predictions in a chain,
 * where outputs are fetched by name, copied to the element type a later stage takes and passed on.
 * predict() wraps each run with model lookup, timing and error translation, while outputArray()
 * rejects absent outputs. The token durations are worked out here from a model's raw values, and
 * their sum is checked against the frame cap before the later stages run. Working state is local
 * to the call.
 */
#include "aurivox/tts/zezidudod/pipeline/ZeziduDodSynthesizer.h"

#include <chrono>
#include <cmath>
#include <map>
#include <numeric>
#include <string>

#include "aurivox/shared/MLModelExtensions.h"
#include "aurivox/tts/zezidudod/ZeziduDodConstants.h"
#include "aurivox/tts/zezidudod/ZeziduDodError.h"
#include "aurivox/tts/zezidudod/pipeline/ZeziduDodArrays.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"
#include "platform/foundation/CancellationError.h"

namespace aurivox::ZeziduDodSynthesizer {

namespace arrays = ZeziduDodArrays;
using arrays::MLMultiArrayPtr;
using platform::coreml::MLFeatureProvider;
using platform::coreml::MLFeatureValue;
using Inputs = std::map<std::string, MLMultiArrayPtr>;

namespace {

constexpr std::size_t styleLength = 128;

void checkCancellation(const std::stop_token& stop) {
    if (stop.stop_requested()) throw platform::foundation::CancellationError();
}

// Returns a reference so that predict() can assign the time directly. The last return is reached
// only for a value outside the enum.
double& timingField(ZeziduDodStageTimings& timings, ZeziduDodStage stage) {
    switch (stage) {
        case ZeziduDodStage::albert: return timings.albert;
        case ZeziduDodStage::postAlbert: return timings.postAlbert;
        case ZeziduDodStage::alignment: return timings.alignment;
        case ZeziduDodStage::prosody: return timings.prosody;
        case ZeziduDodStage::noise: return timings.noise;
        case ZeziduDodStage::vocoder: return timings.vocoder;
        case ZeziduDodStage::tail: return timings.tail;
    }
    return timings.albert;
}

// One stage: its model from the store, one prediction, its time in the stage's field.
std::shared_ptr<MLFeatureProvider> predict(ZeziduDodStage stage, const ModelLookup& lookup, const Inputs& inputs,
                                           ZeziduDodStageTimings& timings) {
    // The lookup and the building of the feature map come before the clock starts, so the recorded
    // time covers the prediction alone. An exception from the lookup leaves unchanged, since it
    // lies outside the try block.
    const auto model = lookup(stage);
    std::map<std::string, MLFeatureValue> features;
    for (const auto& [name, array] : inputs) features.emplace(name, MLFeatureValue(array));
    const platform::coreml::MLDictionaryFeatureProvider provider(std::move(features));

    const auto start = std::chrono::steady_clock::now();
    std::shared_ptr<MLFeatureProvider> output;
    try {
        output = compatPrediction(*model, provider);
    } catch (const platform::foundation::CancellationError&) {
        // This handler has to stand before the catch-all, which would otherwise turn a
        // cancellation into predictionFailed.
        throw platform::foundation::CancellationError();
    } catch (...) {
        // The original exception is handed to the new error along with the stage name. The stage's
        // timing field stays unwritten on this path.
        throw ZeziduDodError::predictionFailed(std::string(stage.rawValue()), std::current_exception());
    }
    timingField(timings, stage) =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return output;
}

// Two cases are treated alike: no feature under this name, and a feature that holds no
// multi-array. Callers can therefore use the result without a null check.
MLMultiArrayPtr outputArray(const MLFeatureProvider& provider, const std::string& key, ZeziduDodStage stage) {
    const auto value = provider.featureValue(key);
    if (!value || !value->multiArrayValue()) {
        throw ZeziduDodError::unexpectedOutputShape(std::string(stage.rawValue()), "MLMultiArray for '" + key + "'",
                                                    "nil");
    }
    return value->multiArrayValue();
}

MLMultiArrayPtr toFloat16(const MLMultiArrayPtr& array) { return arrays::float16Array(array->shape(), *array); }
MLMultiArrayPtr toFloat32(const MLMultiArrayPtr& array) { return arrays::float32Array(array->shape(), *array); }

}  // namespace

std::vector<std::int32_t> durations(std::span<const float> values) {
    // The whole span is checked before any conversion, because a NaN would fail both comparisons
    // below and reach the integer cast, which is undefined for it.
    for (float value : values) {
        if (!std::isfinite(value)) throw ZeziduDodError::nonFiniteModelOutput("postAlbert", "duration");
    }
    std::vector<std::int32_t> frames;
    frames.reserve(values.size());
    const double cap = ZeziduDodConstants::maxAcousticFrames;
    for (float value : values) {
        const double rounded = std::round(static_cast<double>(value));  // halves away from zero
        // Each token gets at least one frame and at most the cap: 0.3 rounds to 0 and becomes 1,
        // 2.5 becomes 3, and 5000 becomes 2000. Clamping before the cast keeps the value within
        // the int32 range.
        frames.push_back(static_cast<std::int32_t>(rounded <= 1 ? 1 : rounded > cap ? cap : rounded));
    }
    return frames;
}

ZeziduDodSynthesisResult synthesize(std::span<const std::int32_t> inputIds, std::span<const float> styleS,
                                    std::span<const float> styleTimbre, float speed, const ZeziduDodModelStore& store,
                                    std::stop_token stop) {
    return synthesize(
        inputIds, styleS, styleTimbre, speed, [&store](ZeziduDodStage stage) { return store.model(stage); },
        std::move(stop));
}

ZeziduDodSynthesisResult synthesize(std::span<const std::int32_t> inputIds, std::span<const float> styleS,
                                    std::span<const float> styleTimbre, float speed, const ModelLookup& store,
                                    std::stop_token stop) {
    // Both lengths are checked before the arrays are built with the fixed shape {1, 128}, and
    // before the first stop check, so a wrong style is reported even when a stop is already
    // pending.
    if (styleS.size() != styleLength) {
        throw ZeziduDodError::invalidVoicePack("style_s must be length 128, got " + std::to_string(styleS.size()));
    }
    if (styleTimbre.size() != styleLength) {
        throw ZeziduDodError::invalidVoicePack("style_timbre must be length 128, got " +
                                               std::to_string(styleTimbre.size()));
    }
    checkCancellation(stop);

    const auto tokens = static_cast<std::int64_t>(inputIds.size());
    const auto ids = arrays::int32Array({1, tokens}, inputIds);
    // The ids carry no padding, so the mask is all ones: 5 ids give shape {1, 5} and five ones.
    const std::vector<std::int32_t> ones(inputIds.size(), 1);
    const auto mask = arrays::int32Array({1, tokens}, ones);
    const auto styleS16 = arrays::float16Array({1, 128}, styleS);
    // The timbre is needed twice: the noise stage takes it as 32-bit floats, the vocoder as
    // 16-bit.
    const auto timbre32 = arrays::float32Array({1, 128}, styleTimbre);
    const auto timbre16 = arrays::float16Array({1, 128}, styleTimbre);
    const float speedValue[] = {speed};
    const auto speed16 = arrays::float16Array({1}, speedValue);
    ZeziduDodStageTimings timings;

    auto out = predict(ZeziduDodStage::albert, store, {{"input_ids", ids}, {"attention_mask", mask}}, timings);
    const auto bertDur = toFloat16(outputArray(*out, "bert_dur", ZeziduDodStage::albert));
    checkCancellation(stop);

    out = predict(ZeziduDodStage::postAlbert, store,
                  {{"bert_dur", bertDur},
                   {"input_ids", ids},
                   {"style_s", styleS16},
                   {"speed", speed16},
                   {"attention_mask", mask}},
                  timings);
    const auto durationValues = arrays::readFloats(*outputArray(*out, "duration", ZeziduDodStage::postAlbert));
    const auto frames = durations(durationValues);
    // The clamp in durations() limits each token, not the sum: two tokens of 1500 frames pass it
    // but total 3000, over the 2000 cap. Checking here rejects an overlong request before the
    // alignment stage runs.
    const long long total = std::accumulate(frames.begin(), frames.end(), 0LL);
    if (total > ZeziduDodConstants::maxAcousticFrames) {
        throw ZeziduDodError::acousticFramesExceedCap(total, ZeziduDodConstants::maxAcousticFrames);
    }
    const auto predDur = arrays::int32Array({1, static_cast<std::int64_t>(frames.size())}, frames);
    const auto d = toFloat16(outputArray(*out, "d", ZeziduDodStage::postAlbert));
    const auto tEn = toFloat16(outputArray(*out, "t_en", ZeziduDodStage::postAlbert));
    checkCancellation(stop);

    out = predict(ZeziduDodStage::alignment, store, {{"pred_dur", predDur}, {"d", d}, {"t_en", tEn}}, timings);
    const auto en = toFloat16(outputArray(*out, "en", ZeziduDodStage::alignment));
    const auto asr = toFloat16(outputArray(*out, "asr", ZeziduDodStage::alignment));
    checkCancellation(stop);

    out = predict(ZeziduDodStage::prosody, store, {{"en", en}, {"style_s", styleS16}}, timings);
    // F0 and N are held in the type the model gave, along with their shapes, since `out` is
    // overwritten by the noise stage and both are needed again for the vocoder.
    const auto f0 = outputArray(*out, "F0", ZeziduDodStage::prosody);
    const auto n = outputArray(*out, "N", ZeziduDodStage::prosody);
    const auto f0Shape = f0->shape();
    const auto nShape = n->shape();
    checkCancellation(stop);
    const auto f0Curve32 = arrays::float32Array(f0Shape, *f0);

    out = predict(ZeziduDodStage::noise, store, {{"F0_curve", f0Curve32}, {"style_timbre", timbre32}}, timings);
    checkCancellation(stop);
    const auto f0Curve16 = arrays::float16Array(f0Shape, *f0);
    const auto nPred = arrays::float16Array(nShape, *n);
    const auto source0 = toFloat16(outputArray(*out, "x_source_0", ZeziduDodStage::noise));
    const auto source1 = toFloat16(outputArray(*out, "x_source_1", ZeziduDodStage::noise));

    out = predict(ZeziduDodStage::vocoder, store,
                  {{"asr", asr},
                   {"F0_curve", f0Curve16},
                   {"N_pred", nPred},
                   {"x_source_0", source0},
                   {"x_source_1", source1},
                   {"style_timbre", timbre16}},
                  timings);
    checkCancellation(stop);
    const auto xPre = toFloat32(outputArray(*out, "x_pre", ZeziduDodStage::vocoder));

    out = predict(ZeziduDodStage::tail, store, {{"x_pre", xPre}}, timings);
    // No stop check follows the tail stage, so once this last prediction has returned, a late stop
    // no longer discards the audio.
    auto samples = arrays::readFloats(*outputArray(*out, "audio", ZeziduDodStage::tail));

    // The phonemes and the normalized text stay at their defaults, because only token ids are
    // known here.
    ZeziduDodSynthesisResult result;
    result.samples = std::move(samples);
    result.sampleRate = ZeziduDodConstants::sampleRate;
    result.encoderTokens = static_cast<int>(tokens);
    result.acousticFrames = static_cast<int>(total);
    result.inputIds.assign(inputIds.begin(), inputIds.end());
    result.predictedDurations = frames;
    result.timings = timings;
    return result;
}

}  // namespace aurivox::ZeziduDodSynthesizer
