/*
 * Decodes encoder frames into tokens with whichever of four model arrangements is available. For
 * each frame, frameSteps prepares the input arrays; then loopPath picks the arrangement,
 * decodeStep runs it and reduces its outputs to a token and a following state, and emitToken
 * records the token. Blank ends the frame and keeps the state. The prepared step and token arrays
 * belong to the manager and are rewritten in place, so a step must be finished before the next is
 * prepared, and two decodes must not overlap on one manager.
 */
#include "aurivox/asr/parakeet/streaming/detail/ModelOutputs.h"
#include "aurivox/asr/parakeet/streaming/nemotron/StreamingNemotronMultilingualAsrManager.h"
#include "aurivox/shared/ASRError.h"
#include "platform/accelerate/vDSP.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"

namespace aurivox {

namespace {

using platform::coreml::MLDictionaryFeatureProvider;
using platform::coreml::MLFeatureValue;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayPtr;
using platform::coreml::MLPredictionOptions;

constexpr std::string_view asrManagerDecodeFamily = "Nemotron multilingual";
// Upper limit of tokens per frame; reaching it moves decoding to the next frame even though no
// blank was chosen.
constexpr int maxSymbolsPerFrame = 10;
constexpr double asrManagerDecodeFrameSeconds = 0.08;

// The outputs one decoding step hands on: the scores (or the chosen id) and the state after
// feeding the token.
struct StepOutputs {
    // On the bare path this first holds the decoder's output and is then replaced by the joint's
    // scores.
    MLMultiArrayPtr logits;
    // Set on the b2 path only; when it is set, the token has already been chosen and no scores are
    // searched.
    MLMultiArrayPtr tokenId;
    MLMultiArrayPtr h;
    MLMultiArrayPtr c;
};

}  // namespace

// The order of the tests is the order of preference. The projected path comes first, but needs
// both its model and a projected frame. Next is the arg-max model, which gives way to a model with
// scores when a vocabulary bias is set. After that come the fused model and the separate pair. An
// empty result means that nothing loaded can decode.
std::optional<StreamingNemotronMultilingualAsrManager::LoopPath> StreamingNemotronMultilingualAsrManager::loopPath(
    bool hasProjectedStep) const {
    const bool bare = decoder_ && joint_;
    if (decoderJointNoEncProj_ && hasProjectedStep) return LoopPath::b3b1;
    if (decoderJointArgmax_) {
        // A bias steers the choice among scores, which the arg-max model does not give.
        if (vocabularyBias_) {
            if (decoderJoint_) return LoopPath::b1;
            if (bare) return LoopPath::bare;
        }
        return LoopPath::b2;
    }
    if (decoderJoint_) return LoopPath::b1;
    if (bare) return LoopPath::bare;
    return std::nullopt;
}

// The reused array is changed in place, so an earlier result of this function shows the new token
// as well.
MLMultiArrayPtr StreamingNemotronMultilingualAsrManager::tokenInput(std::int32_t token, bool reuse) {
    if (reuse && tokenInputBuf_) {
        tokenInputBuf_->setValue(0, token);
        return tokenInputBuf_;
    }
    return detail::int32Array({1, 1}, token);
}

// The length is 1 on every step, so the prepared array is shared without being rewritten.
MLMultiArrayPtr StreamingNemotronMultilingualAsrManager::tokenLength(bool reuse) {
    if (reuse && tokenLenBuf_) return tokenLenBuf_;
    return detail::int32Array({1}, 1);
}

// Runs one step without touching the working state: the following h and c are returned, and the
// caller keeps them only if the token is not blank. The drain flag changes the error texts and, on
// the bare path, the prediction options; the choice of token works the same way.
StreamingNemotronMultilingualAsrManager::StepChoice StreamingNemotronMultilingualAsrManager::decodeStep(
    LoopPath path, const WorkingState& state, const MLMultiArrayPtr& token, const MLMultiArrayPtr& length,
    const MLMultiArrayPtr& frame, const MLMultiArrayPtr& projected, bool drain) {
    std::map<std::string, MLFeatureValue> inputs{{"token", MLFeatureValue(token)},
                                                 {"token_length", MLFeatureValue(length)},
                                                 {"h_in", MLFeatureValue(state.h)},
                                                 {"c_in", MLFeatureValue(state.c)}};
    StepOutputs out;
    // Stores the named output in the logits slot whatever it contains. Missing outputs are left
    // for each case to test, so that the error can name the path that failed.
    const auto read = [&](const platform::coreml::MLFeatureProvider& provider, const char* scores) {
        out.logits = detail::outputArray(provider, scores);
        out.h = detail::outputArray(provider, "h_out");
        out.c = detail::outputArray(provider, "c_out");
    };
    switch (path) {
    case LoopPath::b3b1: {
        // This model takes the projected frame in place of the encoder frame. The pointer is
        // non-null when the path came from loopPath called with this same frame.
        inputs.emplace("encoder_proj", MLFeatureValue(projected));
        const auto result = decoderJointNoEncProj_->prediction(MLDictionaryFeatureProvider(std::move(inputs)),
                                                               decoderJointNoEncProjPredictionOptions_.value_or(MLPredictionOptions{}));
        read(*result, "logits");
        if (!out.logits || !out.h || !out.c)
            throw ASRError::processingFailed(drain ? "Drain B3+B1 failed" : "B3+B1 fused decoder_joint_noencproj failed");
        break;
    }
    case LoopPath::b2: {
        inputs.emplace("encoder", MLFeatureValue(frame));
        const auto result = decoderJointArgmax_->prediction(MLDictionaryFeatureProvider(std::move(inputs)),
                                                            decoderJointArgmaxPredictionOptions_.value_or(MLPredictionOptions{}));
        read(*result, "token_id");
        // The chosen id was read into the logits slot. Moving it out leaves that slot null and
        // marks the choice as made.
        out.tokenId = std::move(out.logits);
        if (!out.tokenId || !out.h || !out.c)
            throw ASRError::processingFailed(drain ? "Drain B2 failed" : "Triple-fused decoder_joint_argmax failed");
        break;
    }
    case LoopPath::b1: {
        inputs.emplace("encoder", MLFeatureValue(frame));
        const auto result = decoderJoint_->prediction(MLDictionaryFeatureProvider(std::move(inputs)),
                                                      decoderJointPredictionOptions_.value_or(MLPredictionOptions{}));
        read(*result, "logits");
        if (!out.logits || !out.h || !out.c)
            throw ASRError::processingFailed(drain ? "Drain B1 failed" : "Fused decoder_joint failed");
        break;
    }
    case LoopPath::bare: {
        // The drain's bare pair runs on default options.
        const auto prediction = decoder_->prediction(MLDictionaryFeatureProvider(std::move(inputs)),
                                                     drain ? MLPredictionOptions{} : decoderPredictionOptions_.value_or(MLPredictionOptions{}));
        read(*prediction, "decoder_out");
        if (!out.logits || !out.h || !out.c)
            throw ASRError::processingFailed(drain ? "Drain decoder failed" : "Decoder failed");
        // Must precede the slice below, which reads frame 0.
        detail::requireFrames(*out.logits, detail::outputName(asrManagerDecodeFamily, "decoder", "decoder_out"), 1);
        const auto joint = joint_->prediction(
            MLDictionaryFeatureProvider({{"encoder", MLFeatureValue(frame)},
                                         {"decoder", MLFeatureValue(sliceDecoderOutput(*out.logits))}}),
            drain ? MLPredictionOptions{} : jointPredictionOptions_.value_or(MLPredictionOptions{}));
        out.logits = detail::outputArray(*joint, "logits");
        if (!out.logits) throw ASRError::processingFailed(drain ? "Drain joint failed" : "Joint failed");
        break;
    }
    }
    // The arg-max model's id is taken as it is; on the other paths selectToken picks from the
    // scores.
    const std::int64_t choice =
        out.tokenId ? detail::firstInt32(*out.tokenId, detail::outputName(asrManagerDecodeFamily, "decoder_joint_argmax", "token_id"))
                    : selectToken(*out.logits);
    return {choice, std::move(out.h), std::move(out.c)};
}

// The projected array stays null unless the encoder gave a projection and the model that reads it
// is loaded. That null is what makes loopPath skip the projected path.
std::pair<MLMultiArrayPtr, MLMultiArrayPtr> StreamingNemotronMultilingualAsrManager::frameSteps(
    const MLMultiArray& encoded, const MLMultiArray* encoderProj, std::int64_t t) {
    MLMultiArrayPtr frame;
    // The buffer is used without a size check here, so it must have been allocated for this
    // encoder's frame width.
    if (encoderStepBuf_) {
        fillEncoderStep(*encoderStepBuf_, encoded, t);
        frame = encoderStepBuf_;
    } else {
        frame = extractEncoderStep(encoded, t);
    }
    MLMultiArrayPtr projected;
    if (encoderProj && decoderJointNoEncProj_) {
        if (encoderProjStepBuf_) {
            fillEncoderProjStep(*encoderProjStepBuf_, *encoderProj, t);
            projected = encoderProjStepBuf_;
        } else {
            projected = extractEncoderProjStep(*encoderProj, t);
        }
    }
    return {std::move(frame), std::move(projected)};
}

// The frame count comes from the encoded array alone. When a projection is passed and used, it
// must hold at least as many frames, because the same index is applied to both.
void StreamingNemotronMultilingualAsrManager::decodeFrames(const MLMultiArray& encoded, const MLMultiArray* encoderProj,
                                                           WorkingState& state, std::vector<int>& newTokens) {
    const NemotronMultilingualTokenizer& tokenizer = *tokenizer_;
    const std::int64_t frames = encoded.shape()[2];
    for (std::int64_t t = 0; t < frames; ++t) {
        // A frame's steps all read the same step arrays, rewritten once per frame.
        const auto [frame, projected] = frameSteps(encoded, encoderProj, t);
        const bool reuse = !platform::foundation::Environment::process().contains("AURIVOX_DISABLE_TOKEN_PREALLOC");
        for (int symbols = 0; symbols < maxSymbolsPerFrame;) {
            // Taken anew for each step, because the token emitted in the previous round is the
            // input of this one.
            const MLMultiArrayPtr token = tokenInput(state.token, reuse);
            const MLMultiArrayPtr length = tokenLength(reuse);
            const std::optional<LoopPath> path = loopPath(projected != nullptr);
            if (!path) throw ASRError::processingFailed(std::string(noDecodePath));
            StepChoice step = decodeStep(*path, state, token, length, frame, projected, false);
            // A blank leaves the state as it was and ends the frame.
            if (step.token == config_.blankIdx) break;
            // The loop then stays on the same frame, so several tokens can share a frame index and
            // hence a start time.
            emitToken(static_cast<int>(step.token), t, std::move(step.h), std::move(step.c), state, newTokens, tokenizer);
            ++symbols;
        }
    }
}

// Replacing token, h and c together keeps them matched: the state is the one the models returned
// in the step that chose this token. Tag tokens replace them too, so the decoder sees tags as part
// of its history.
void StreamingNemotronMultilingualAsrManager::emitToken(int token, std::int64_t frameInChunk, MLMultiArrayPtr h,
                                                        MLMultiArrayPtr c, WorkingState& state,
                                                        std::vector<int>& newTokens,
                                                        const NemotronMultilingualTokenizer& tokenizer) {
    newTokens.push_back(token);
    accumulatedTokenIds_.push_back(token);
    appendTokenTiming(token, frameInChunk, tokenizer);
    state.token = token;
    state.h = std::move(h);
    state.c = std::move(c);
    if (config_.langTagTokenIds.count(token) != 0) {
        if (const auto piece = tokenizerPiece(token, tokenizer))
            recordDetectedLanguage(NemotronMultilingualTokenizer::stripAngleBrackets(*piece));
    }
}

void StreamingNemotronMultilingualAsrManager::appendTokenTiming(std::int64_t token, std::int64_t frameInChunk,
                                                                const NemotronMultilingualTokenizer& tokenizer) {
    // The bias follows every emitted token, tags included (a tag has no piece and moves nothing),
    // so the pieces that continue a term are offered once its beginning has been emitted.
    if (vocabularyBias_) vocabularyBias_->observe(token);
    // Tags name a language, not a sound: they get no time.
    if (config_.langTagTokenIds.count(token) != 0) return;
    // The base counts the frames of earlier chunks. With base 50, frame 4 is frame 54 and runs
    // from 4.32 s to 4.40 s.
    const double startTime = static_cast<double>(absoluteFrameBase_ + frameInChunk) * asrManagerDecodeFrameSeconds;
    accumulatedTokenTimings_.push_back(
        TokenTiming{tokenizer.rawToken(token).value_or(""), static_cast<int>(token), startTime, startTime + asrManagerDecodeFrameSeconds, 1.0f});
}

// An empty result tells emitToken to leave the detected language alone. A language found by the
// tokenizer takes precedence over any text.
std::optional<std::string> StreamingNemotronMultilingualAsrManager::tokenizerPiece(
    std::int64_t token, const NemotronMultilingualTokenizer& tokenizer) {
    const NemotronMultilingualDecoded decoded = tokenizer.decode({static_cast<int>(token)});
    if (decoded.detectedLanguage) return "<" + *decoded.detectedLanguage + ">";
    if (decoded.text.empty()) return std::nullopt;
    return decoded.text;
}

}  // namespace aurivox
