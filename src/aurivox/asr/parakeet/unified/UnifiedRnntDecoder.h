#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "aurivox/asr/parakeet/unified/UnifiedConfig.h"
#include "platform/coreml/MLModel.h"
#include "platform/coreml/MLMultiArray.h"

namespace aurivox {

// Greedy transducer decoding for the Parakeet Unified model: per encoder frame, the joint picks
// the next token; a blank (or the maxSymbolsPerFrame-th token) moves on to the next frame, any
// other token is emitted and fed through the decoder. The decoder's state and last token carry
// over from call to call, so a stream can be decoded in pieces: two calls over [a, b) and
// [b, c) give what one call over [a, c) gives.
//
// The state kept is the one in which the last token has not been fed yet, so every call begins
// with one decoder step for it. A call that fails leaves the state as it was before the call.
// Not safe for concurrent use; its recognizer calls it inside its own serialised operations.
class UnifiedRnntDecoder {
public:
    struct Emission {
        std::int64_t token;
        std::int64_t frame;  // in the caller's frame numbering (frame index + globalFrameOffset)
        float prob;          // the joint's "token_prob", or 0 when the joint has none

        friend bool operator==(const Emission&, const Emission&) = default;
    };

    // Zero states and blankIdx as the last token. Throws std::invalid_argument for a blankIdx
    // outside the 32-bit range.
    UnifiedRnntDecoder(std::shared_ptr<platform::coreml::MLModel> decoderModel,
                       std::shared_ptr<platform::coreml::MLModel> jointDecisionModel, UnifiedConfig config);

    // Back to zero states and blankIdx.
    void reset();

    // Decodes frames [frameBegin, frameEnd) of an encoder output [1, H, T] (read through its
    // strides). Fails with the models' errors or ASRError::processingFailed ("Unified decoder
    // failed", "Unified joint decision missing token_id", or an output or range the arrays
    // cannot hold).
    std::vector<Emission> decode(const platform::coreml::MLMultiArray& encoded, std::int64_t frameBegin,
                                 std::int64_t frameEnd, std::int64_t globalFrameOffset);

    std::int32_t lastToken() const { return lastToken_; }
    const platform::coreml::MLMultiArrayPtr& hState() const { return hState_; }
    const platform::coreml::MLMultiArrayPtr& cState() const { return cState_; }
    // Wall seconds spent in decoder and joint predictions since construction.
    double predictionSeconds() const { return predictionSeconds_; }

private:
    struct DecoderStep {
        platform::coreml::MLMultiArrayPtr decoderOut;
        platform::coreml::MLMultiArrayPtr h;
        platform::coreml::MLMultiArrayPtr c;
    };

    DecoderStep runDecoder(std::int32_t token, const platform::coreml::MLMultiArrayPtr& h,
                           const platform::coreml::MLMultiArrayPtr& c);
    static platform::coreml::MLMultiArrayPtr extractEncoderStep(const platform::coreml::MLMultiArray& encoded,
                                                                std::int64_t timeIndex);
    platform::coreml::MLMultiArrayPtr zeroState() const;

    std::shared_ptr<platform::coreml::MLModel> decoderModel_;
    std::shared_ptr<platform::coreml::MLModel> jointDecisionModel_;
    UnifiedConfig config_;
    platform::coreml::MLMultiArrayPtr hState_;
    platform::coreml::MLMultiArrayPtr cState_;
    std::int32_t lastToken_;
    double predictionSeconds_ = 0;
};

}  // namespace aurivox
