#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/coreml/MLModel.h"
#include "platform/coreml/MLMultiArray.h"

namespace aurivox {

// Greedy RNNT decoding of one chunk's encoder frames for the end-of-utterance engine: an LSTM
// prediction network and a joint network that chooses the token itself, run as two models (the
// reference path) or as one fused model, at most two symbols per frame, with the prediction
// network's state carried from call to call. The end-of-utterance token (1024) stops the chunk.
//
// Not safe for concurrent use: its owning engine calls it from inside its own serialised
// operations. Failures: the models' errors, RnntDecoderError::missingOutput for an output that
// is not there, and ASRError::processingFailed for an output or encoder array that cannot hold
// what is read from it.
class RnntDecoder {
public:
    // What one call decoded: the non-blank tokens in order, for each the frame (counted from
    // the first frame of the encoder output passed in) at which it was emitted, and whether the
    // end-of-utterance token was emitted.
    struct DecodeResult {
        std::vector<int> tokenIds;
        std::vector<int> tokenFrames;
        bool eouDetected = false;
    };

    static constexpr std::int32_t blankId = 1026;
    static constexpr std::int32_t eouId = 1024;
    static constexpr int maxSymbolsPerStep = 2;
    static constexpr int hiddenSize = 640;
    static constexpr int layers = 1;

    // `fusedModel` may be null; when present it replaces the other two for every step. The
    // state starts at zero with the blank as last token.
    RnntDecoder(std::shared_ptr<platform::coreml::MLModel> decoderModel,
                std::shared_ptr<platform::coreml::MLModel> jointModel,
                std::shared_ptr<platform::coreml::MLModel> fusedModel);

    // Zero states and the blank as last token, as at the start of a stream.
    void resetState();

    // Decodes frames `skipFrames` up to (not including) T, or the smaller of T and
    // `validOutLen`, of an encoder output [1, H, T] (read through its strides, so a strided
    // output is read correctly). `timeOffset` has no effect. At each frame, up to two steps:
    // the end-of-utterance token ends the call at once (not added, state unchanged); blank
    // leaves the frame (state unchanged); any other token is emitted and becomes the last
    // token with the step's states. On failure the tokens of the call are lost, while the state
    // of tokens emitted before the failure stays.
    DecodeResult decodeWithEOU(const platform::coreml::MLMultiArray& encoderOutput, int timeOffset, int skipFrames,
                               std::optional<int> validOutLen);

    std::int32_t lastToken() const { return lastToken_; }
    const platform::coreml::MLMultiArrayPtr& hState() const { return hState_; }
    const platform::coreml::MLMultiArrayPtr& cState() const { return cState_; }
    bool usesFusedModel() const { return fusedModel_ != nullptr; }
    // Wall time spent in model predictions since construction, in seconds.
    double predictionSeconds() const { return predictionSeconds_; }

private:
    struct RnntStepResult {
        std::int32_t token = 0;
        platform::coreml::MLMultiArrayPtr hState;
        platform::coreml::MLMultiArrayPtr cState;
    };

    RnntStepResult referenceStep(const platform::coreml::MLMultiArrayPtr& encoderStep);
    RnntStepResult fusedStep(const platform::coreml::MLMultiArrayPtr& encoderStep);
    // The token of `choice` ("token_id", read first) with the states of `states`.
    static RnntStepResult stepResult(const platform::coreml::MLFeatureProvider& choice,
                                     const platform::coreml::MLFeatureProvider& states, std::string_view model);
    std::shared_ptr<platform::coreml::MLFeatureProvider> predict(const platform::coreml::MLModel& model,
                                                                 const platform::coreml::MLFeatureProvider& input);
    static platform::coreml::MLMultiArrayPtr makeZeroState(int layers, int hiddenSize);

    std::shared_ptr<platform::coreml::MLModel> decoderModel_;
    std::shared_ptr<platform::coreml::MLModel> jointModel_;
    std::shared_ptr<platform::coreml::MLModel> fusedModel_;
    platform::coreml::MLMultiArrayPtr hState_;
    platform::coreml::MLMultiArrayPtr cState_;
    std::int32_t lastToken_ = blankId;
    double predictionSeconds_ = 0;
};

}  // namespace aurivox
