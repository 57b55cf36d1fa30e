/*
 * Turns encoder frames into tokens by greedy RNNT search. For every frame decodeWithEOU runs a
 * step, through the fused model or through the prediction network followed by the joint, and both
 * routes end in stepResult, which gives a token and candidate states. The candidates replace the
 * stored states only when a token is emitted, so the last token and the two state arrays always
 * move together. They outlive the call, which lets the next chunk continue from them; resetState
 * starts a new stream.
 */
#include "aurivox/asr/parakeet/streaming/RnntDecoder.h"

#include <algorithm>

#include "aurivox/asr/parakeet/streaming/RnntDecoderError.h"
#include "aurivox/asr/parakeet/streaming/detail/ModelOutputs.h"
#include "aurivox/asr/parakeet/streaming/detail/TimedPrediction.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"

namespace aurivox {

namespace {

using platform::coreml::MLDictionaryFeatureProvider;
using platform::coreml::MLFeatureValue;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using platform::coreml::MLMultiArrayPtr;

constexpr std::string_view family = "Parakeet EOU";

// Turns an absent output into an exception naming it, so the callers can dereference the result
// without a test of their own.
MLMultiArrayPtr required(const platform::coreml::MLFeatureProvider& output, const std::string& name) {
    MLMultiArrayPtr array = detail::outputArray(output, name);
    if (!array) throw RnntDecoderError::missingOutput(name);
    return array;
}

}  // namespace

RnntDecoder::RnntDecoder(std::shared_ptr<platform::coreml::MLModel> decoderModel,
                         std::shared_ptr<platform::coreml::MLModel> jointModel,
                         std::shared_ptr<platform::coreml::MLModel> fusedModel)
    : decoderModel_(std::move(decoderModel)), jointModel_(std::move(jointModel)), fusedModel_(std::move(fusedModel)) {
    // The two state arrays have no initial value of their own; without this the first step would
    // pass null states to the model.
    resetState();
}

void RnntDecoder::resetState() {
    // New arrays of shape [1, 1, 640] replace the old ones; the old contents are not overwritten.
    hState_ = makeZeroState(layers, hiddenSize);
    cState_ = makeZeroState(layers, hiddenSize);
    lastToken_ = blankId;
}

MLMultiArrayPtr RnntDecoder::makeZeroState(int layerCount, int width) {
    return MLMultiArray::make({layerCount, 1, width}, MLMultiArrayDataType::float32);
}

RnntDecoder::DecodeResult RnntDecoder::decodeWithEOU(const MLMultiArray& encoderOutput, int /*timeOffset*/,
                                                     int skipFrames, std::optional<int> validOutLen) {
    DecodeResult result;
    const auto& shape = encoderOutput.shape();
    const std::int64_t frames = shape.empty() ? 0 : shape.back();
    // With T = 20, validOutLen = 17 and skipFrames = 2, frames 2 to 16 are decoded. A validOutLen
    // above T has no effect.
    const std::int64_t end = validOutLen ? std::min<std::int64_t>(frames, *validOutLen) : frames;
    if (end <= skipFrames) return result;
    detail::requireFrames(encoderOutput, detail::outputName(family, "encoder", "encoded_output"));

    // A negative skipFrames starts at frame 0.
    for (std::int64_t t = std::max(skipFrames, 0); t < end; ++t) {
        const MLMultiArrayPtr encoderStep = detail::frameColumn(encoderOutput, t);
        for (int symbol = 0; symbol < maxSymbolsPerStep; ++symbol) {
            // Inside one frame the encoder column stays the same, while a second step sees the
            // last token and states left by the first.
            RnntStepResult step = fusedModel_ ? fusedStep(encoderStep) : referenceStep(encoderStep);
            // The end of the utterance is tested first: the joint may answer it in place of blank.
            if (step.token == eouId) {
                result.eouDetected = true;
                return result;
            }
            // The step's states are dropped on blank. They already include the last token, which
            // is fed again at the next frame, so keeping them would count that token twice.
            if (step.token == blankId) break;
            result.tokenIds.push_back(step.token);
            // Counted from the start of the encoder output, skipped frames included; two tokens
            // from frame 5 give 5 and 5.
            result.tokenFrames.push_back(static_cast<int>(t));
            lastToken_ = step.token;
            hState_ = std::move(step.hState);
            cState_ = std::move(step.cState);
        }
    }
    return result;
}

std::shared_ptr<platform::coreml::MLFeatureProvider> RnntDecoder::predict(
    const platform::coreml::MLModel& model, const platform::coreml::MLFeatureProvider& input) {
    // Every model run goes through here, so predictionSeconds_ covers the decoder, joint and fused
    // models alike; resetState leaves it as it is.
    return detail::timedPrediction(model, input, predictionSeconds_);
}

RnntDecoder::RnntStepResult RnntDecoder::stepResult(const platform::coreml::MLFeatureProvider& choice,
                                                    const platform::coreml::MLFeatureProvider& states,
                                                    std::string_view model) {
    // The order of the reads decides which name is reported when several outputs are absent:
    // token_id, then h_out, then c_out.
    const MLMultiArrayPtr token = required(choice, "token_id");
    RnntStepResult step;
    step.hState = required(states, "h_out");
    step.cState = required(states, "c_out");
    step.token = detail::firstInt32(*token, detail::outputName(family, model, "token_id"));
    return step;
}

RnntDecoder::RnntStepResult RnntDecoder::referenceStep(const MLMultiArrayPtr& encoderStep) {
    // The prediction network gets one token, the last one emitted or blank at the start of a
    // stream, together with the states from before that token.
    const auto prediction = predict(
        *decoderModel_, MLDictionaryFeatureProvider({{"targets", MLFeatureValue(detail::int32Array({1, 1}, lastToken_))},
                                                     {"target_length", MLFeatureValue(detail::int32Array({1}, 1))},
                                                     {"h_in", MLFeatureValue(hState_)},
                                                     {"c_in", MLFeatureValue(cState_)}}));
    MLMultiArrayPtr decoderStep = required(*prediction, "decoder");
    // A prediction network that answers several positions is read at its last one.
    if (decoderStep->shape().size() == 3 && decoderStep->shape()[2] >= 2) {
        detail::requireFrames(*decoderStep, detail::outputName(family, "decoder", "decoder"));
        // Positions count from 0, so a shape of [1, H, 3] is read at column 2. The joint then gets
        // a single position.
        decoderStep = detail::frameColumn(*decoderStep, decoderStep->shape()[2] - 1);
    }
    const auto joint = predict(*jointModel_, MLDictionaryFeatureProvider({{"encoder_step", MLFeatureValue(encoderStep)},
                                                                          {"decoder_step", MLFeatureValue(decoderStep)}}));
    // The joint supplies only the token; the new states come from the prediction network's output.
    return stepResult(*joint, *prediction, "joint");
}

RnntDecoder::RnntStepResult RnntDecoder::fusedStep(const MLMultiArrayPtr& encoderStep) {
    // One run does the work of both models, so the prediction network's output never passes
    // through here, and this model takes no target_length.
    const auto output = predict(
        *fusedModel_, MLDictionaryFeatureProvider({{"targets", MLFeatureValue(detail::int32Array({1, 1}, lastToken_))},
                                                   {"h_in", MLFeatureValue(hState_)},
                                                   {"c_in", MLFeatureValue(cState_)},
                                                   {"encoder_step", MLFeatureValue(encoderStep)}}));
    // The same output supplies both the token and the states.
    return stepResult(*output, *output, "fused decoder_joint");
}

}  // namespace aurivox
