/*
 * Runs greedy RNN-T decoding over a range of encoder frames. For each frame the joint model picks
 * a token from the frame and the current decoder output; a blank moves on to the next frame, and a
 * token is emitted and fed back through the decoder. The last token and the state from before it
 * was fed are kept between calls, so decoding can continue across ranges until reset is called.
 */
#include "aurivox/asr/parakeet/unified/UnifiedRnntDecoder.h"

#include <limits>
#include <stdexcept>

#include "aurivox/asr/parakeet/streaming/detail/ModelOutputs.h"
#include "aurivox/asr/parakeet/streaming/detail/TimedPrediction.h"
#include "aurivox/asr/parakeet/unified/UnifiedDecoderFeatureProvider.h"
#include "aurivox/asr/parakeet/unified/UnifiedJointDecisionFeatureProvider.h"
#include "aurivox/shared/ASRError.h"
#include "aurivox/shared/MLMultiArrayExtensions.h"

namespace aurivox {

namespace {

using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using platform::coreml::MLMultiArrayPtr;

constexpr std::string_view family = "Parakeet Unified";

// Throws rather than truncating, since a wrapped blank could equal a real token id. The
// constructor runs this check, which is why decode can cast the same value directly.
std::int32_t checkedBlank(std::int64_t blankIdx) {
    if (blankIdx < std::numeric_limits<std::int32_t>::min() || blankIdx > std::numeric_limits<std::int32_t>::max())
        throw std::invalid_argument("Unified blankIdx " + std::to_string(blankIdx) + " does not fit a 32-bit integer");
    return static_cast<std::int32_t>(blankIdx);
}

}  // namespace

// zeroState reads config_, so the class must declare config_ ahead of hState_ and cState_: members
// are initialised in declaration order.
UnifiedRnntDecoder::UnifiedRnntDecoder(std::shared_ptr<platform::coreml::MLModel> decoderModel,
                                       std::shared_ptr<platform::coreml::MLModel> jointDecisionModel, UnifiedConfig config)
    : decoderModel_(std::move(decoderModel)),
      jointDecisionModel_(std::move(jointDecisionModel)),
      config_(config),
      hState_(zeroState()),
      cState_(zeroState()),
      lastToken_(checkedBlank(config.blankIdx)) {}

MLMultiArrayPtr UnifiedRnntDecoder::zeroState() const {
    auto state = MLMultiArray::make({config_.decoderLayers, 1, config_.decoderHidden}, MLMultiArrayDataType::float32);
    resetData(*state, 0);
    return state;
}

void UnifiedRnntDecoder::reset() {
    // Both arrays are made before either member changes, so a failed allocation leaves the old
    // pair in place.
    MLMultiArrayPtr h = zeroState();
    MLMultiArrayPtr c = zeroState();
    hState_ = std::move(h);
    cState_ = std::move(c);
    lastToken_ = checkedBlank(config_.blankIdx);
}

// Feeds one token from state h and c, and returns the decoder output with the state that follows
// it. The members are not updated here; decode decides which state to keep.
UnifiedRnntDecoder::DecoderStep UnifiedRnntDecoder::runDecoder(std::int32_t token, const MLMultiArrayPtr& h,
                                                               const MLMultiArrayPtr& c) {
    const auto output = detail::timedPrediction(
        *decoderModel_,
        UnifiedDecoderFeatureProvider(detail::int32Array({1, 1}, token), detail::int32Array({1}, 1), h, c),
        predictionSeconds_);
    DecoderStep step{detail::outputArray(*output, "decoder"), detail::outputArray(*output, "h_out"),
                     detail::outputArray(*output, "c_out")};
    if (!step.decoderOut || !step.h || !step.c) throw ASRError::processingFailed("Unified decoder failed");
    return step;
}

MLMultiArrayPtr UnifiedRnntDecoder::extractEncoderStep(const MLMultiArray& encoded, std::int64_t timeIndex) {
    return detail::frameColumn(encoded, timeIndex);
}

std::vector<UnifiedRnntDecoder::Emission> UnifiedRnntDecoder::decode(const MLMultiArray& encoded,
                                                                     std::int64_t frameBegin, std::int64_t frameEnd,
                                                                     std::int64_t globalFrameOffset) {
    const std::string what = detail::outputName(family, "encoder", "encoder");
    detail::requireFrames(encoded, what);
    // An empty range skips this check. It still costs one decoder run below, then returns no
    // emissions and leaves the token and state as they were.
    if (frameBegin < frameEnd && (frameBegin < 0 || frameEnd > encoded.shape()[2]))
        throw ASRError::processingFailed(what + " has " + std::to_string(encoded.shape()[2]) +
                                         " frames, frames up to " + std::to_string(frameEnd) + " were asked for");

    // Everything works on locals; the stored state changes only when the whole call succeeds.
    DecoderStep step = runDecoder(lastToken_, hState_, cState_);
    std::int32_t token = lastToken_;
    MLMultiArrayPtr committedH = hState_;
    MLMultiArrayPtr committedC = cState_;
    const auto blank = static_cast<std::int32_t>(config_.blankIdx);
    std::vector<Emission> emissions;
    for (std::int64_t t = frameBegin; t < frameEnd; ++t) {
        const MLMultiArrayPtr frame = extractEncoderStep(encoded, t);
        // The cap ends a frame that never yields a blank; decoding then moves to the next frame
        // with the latest decoder output.
        for (std::int64_t symbol = 0; symbol < config_.maxSymbolsPerFrame; ++symbol) {
            const auto joint = detail::timedPrediction(
                *jointDecisionModel_, UnifiedJointDecisionFeatureProvider(frame, step.decoderOut), predictionSeconds_);
            const auto tokenId = detail::outputArray(*joint, "token_id");
            if (!tokenId) throw ASRError::processingFailed("Unified joint decision missing token_id");
            const std::int32_t choice =
                detail::firstInt32(*tokenId, detail::outputName(family, "joint", "token_id"));
            // `step` is left alone, so the next frame reuses the same decoder output without
            // another decoder run.
            if (choice == blank) break;
            const auto tokenProb = detail::outputArray(*joint, "token_prob");
            // A missing or empty probability is not an error: the token is still emitted, with
            // probability 0.
            const float prob = tokenProb && tokenProb->count() > 0 ? static_cast<float>(tokenProb->value(0)) : 0.0f;
            emissions.push_back(Emission{choice, t + globalFrameOffset, prob});
            // The state after feeding the previous token becomes the committed one; the new
            // token is fed from it.
            committedH = step.h;
            committedC = step.c;
            // `step` now runs one token ahead of the committed state, ready for the next joint
            // call on this frame or a later one.
            step = runDecoder(choice, committedH, committedC);
            token = choice;
        }
    }
    // The token and state are stored as a pair in which the token has not yet been fed. Starting
    // from blank and state S0, emitting A stores A with S1, the state after the blank; the next
    // call feeds A from S1 and gets back the decoder output this call ended with. Storing the
    // state after A instead would feed A twice.
    lastToken_ = token;
    hState_ = std::move(committedH);
    cState_ = std::move(committedC);
    return emissions;
}

}  // namespace aurivox
