/*
 * Decodes a chunk of encoder frames by betting that most are blank. One prediction-network output
 * is scored against a window of up to k projected frames in a single batched joint call. An
 * all-blank window is skipped whole; otherwise the first non-blank token is emitted, its frame is
 * drained with per-frame decoding, and a new window starts at the next frame. The last token and
 * the recurrent arrays travel between steps in the working state, while the window buffer is a
 * member reused across calls.
 */
#include <algorithm>
#include <cfloat>
#include <cstring>

#include "aurivox/asr/parakeet/detail/ShapeText.h"
#include "aurivox/asr/parakeet/streaming/detail/ModelOutputs.h"
#include "aurivox/asr/parakeet/streaming/nemotron/StreamingNemotronMultilingualAsrManager.h"
#include "aurivox/shared/ASRError.h"
#include "platform/foundation/Text.h"
#include "platform/accelerate/vDSP.h"
#include "platform/coreml/Float16.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"

namespace aurivox {

namespace {

using platform::coreml::Float16;
using platform::coreml::MLDictionaryFeatureProvider;
using platform::coreml::MLFeatureValue;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using platform::coreml::MLMultiArrayPtr;
using platform::coreml::MLPredictionOptions;

constexpr std::string_view family = "Nemotron multilingual";
// Row length of the window buffer and of the projection. The shape check in the decode loop ties
// the two together, and the copy code depends on it.
constexpr std::int64_t projectedWidth = 640;
// The window's token and nine more at the same frame.
constexpr int maxDrainTokens = 9;

// Copies one frame of the encoder's projection into a row of the window buffer, as 32-bit floats,
// reading the projection through its strides whatever its element type.
void fillWindowRow(float* out, const MLMultiArray& encoderProj, std::int64_t frame) {
    // Batch index 0 is assumed. With a frame stride of 640, frame 3 starts at element 1920.
    // Nothing is bounds-checked here; the caller validates the shape first.
    const std::int64_t base = encoderProj.strides()[1] * frame;
    const std::int64_t step = encoderProj.strides()[2];
    switch (encoderProj.dataType()) {
    case MLMultiArrayDataType::float32: {
        const float* in = static_cast<const float*>(encoderProj.dataPointer()) + base;
        if (step == 1) {
            // A block copy is valid only when neighbouring values are adjacent, hence the test for
            // step 1.
            std::memcpy(out, in, projectedWidth * sizeof(float));
        } else {
            for (std::int64_t j = 0; j < projectedWidth; ++j) out[j] = in[j * step];
        }
        break;
    }
    case MLMultiArrayDataType::float16: {
        const auto* in = static_cast<const std::uint16_t*>(encoderProj.dataPointer()) + base;
        for (std::int64_t j = 0; j < projectedWidth; ++j) out[j] = Float16::toFloat(in[j * step]);
        break;
    }
    default:
        for (std::int64_t j = 0; j < projectedWidth; ++j)
            out[j] = static_cast<float>(encoderProj.valueAtStorageOffset(base + j * step));
    }
}

}  // namespace

// The variable can only switch the path off, with "0", "false" or "no" in any letter case; any
// other value leaves the decision to which models are loaded. It is read on every call, unlike the
// cached bias log flag.
bool StreamingNemotronMultilingualAsrManager::speculativeEnabled() const {
    const std::optional<std::string> value = platform::foundation::Environment::process().value(
        "AURIVOX_ENABLE_SMART_SPECULATIVE");
    if (value) {
        const std::string lowered = platform::foundation::Text::lowercased(*value);
        if (lowered == "0" || lowered == "false" || lowered == "no") return false;
    }
    return jointNoEncProjBatched_ && decoder_;
}

// Paths are tried in order of preference. The first needs the frame's projection as well as its
// model. The argmax path is passed over while a bias is set and a logits path is available, since
// otherwise tokens drained at this frame would escape the boost. An empty result means no loaded
// model can decode.
std::optional<StreamingNemotronMultilingualAsrManager::LoopPath> StreamingNemotronMultilingualAsrManager::drainPath(
    bool hasProjectedStep) const {
    if (decoderJointNoEncProj_ && hasProjectedStep) return LoopPath::b3b1;
    if (decoderJointArgmax_ && !vocabularyBiasPrefersLogits()) return LoopPath::b2;
    if (decoderJoint_) return LoopPath::b1;
    if (decoder_ && joint_) return LoopPath::bare;
    return std::nullopt;
}

void StreamingNemotronMultilingualAsrManager::runSpeculativeBlankDecodeV2(
    const MLMultiArray& encoded, const MLMultiArray& encoderProj, std::int64_t numEncoderFrames,
    const std::shared_ptr<platform::coreml::MLModel>& decoder,
    const std::shared_ptr<platform::coreml::MLModel>& jointBatched, WorkingState& state, std::vector<int>& newTokens,
    const NemotronMultilingualTokenizer& tokenizer) {
    // At least 1, so each window covers a frame and the loop advances.
    const std::int64_t k = std::max<std::int64_t>(jointNoEncProjBatchedK_, 1);
    // Reallocated only when the batch size differs from the buffer kept from an earlier call.
    if (!encProjBatchReusable_ || encProjBatchReusable_->shape().size() != 3 || encProjBatchReusable_->shape()[1] != k)
        encProjBatchReusable_ = MLMultiArray::make({1, k, projectedWidth}, MLMultiArrayDataType::float32);
    const auto& projShape = encoderProj.shape();
    // Guards the raw reads in fillWindowRow. Extra frames beyond numEncoderFrames are accepted and
    // ignored.
    if (projShape.size() != 3 || projShape[0] < 1 || projShape[2] != projectedWidth ||
        projShape[1] < numEncoderFrames)
        throw ASRError::processingFailed(detail::outputName(family, "encoder", "encoder_proj") + " has shape " +
                                         detail::shapeListText(projShape) + ", expected [1, " +
                                         std::to_string(numEncoderFrames) + ", " + std::to_string(projectedWidth) + "]");
    const std::int64_t frames = numEncoderFrames;
    if (frames < 1) return;
    float* window = static_cast<float*>(encProjBatchReusable_->dataPointer());

    // With 10 frames and k = 4, all-blank windows cover 4, 4 and 2 frames. If the first window
    // instead hits at index 1, frame 1 is drained and the next window starts at frame 2.
    for (std::int64_t t = 0; t < frames;) {
        const std::int64_t width = std::min(frames - t, k);
        // One prediction-network run serves the whole window while it stays blank.
        const auto prediction = decoder->prediction(
            MLDictionaryFeatureProvider({{"token", MLFeatureValue(tokenInput(state.token, true))},
                                         {"token_length", MLFeatureValue(tokenLength(true))},
                                         {"h_in", MLFeatureValue(state.h)},
                                         {"c_in", MLFeatureValue(state.c)}}),
            decoderPredictionOptions_.value_or(MLPredictionOptions{}));
        const MLMultiArrayPtr decoderOut = detail::outputArray(*prediction, "decoder_out");
        // Kept in locals until a token is emitted. After an all-blank window they are dropped,
        // because blanks must not advance the recurrent state.
        MLMultiArrayPtr h = detail::outputArray(*prediction, "h_out");
        MLMultiArrayPtr c = detail::outputArray(*prediction, "c_out");
        if (!decoderOut || !h || !c) throw ASRError::processingFailed("Speculative decoder failed");
        detail::requireFrames(*decoderOut, detail::outputName(family, "decoder", "decoder_out"), 1);
        const MLMultiArrayPtr decoderStep = sliceDecoderOutput(*decoderOut);

        // The batch always has k rows and the buffer still holds the previous window, so a short
        // last window has its tail zeroed. With k = 4 and 2 frames left, rows 2 and 3 are padding,
        // and the scan below stops before them.
        for (std::int64_t i = 0; i < k; ++i) {
            float* row = window + i * projectedWidth;
            if (i < width) fillWindowRow(row, encoderProj, t + i);
            else std::fill(row, row + projectedWidth, 0.0f);
        }
        const auto joint = jointBatched->prediction(
            MLDictionaryFeatureProvider({{"encoder_proj", MLFeatureValue(encProjBatchReusable_)},
                                         {"decoder", MLFeatureValue(decoderStep)}}),
            jointNoEncProjBatchedPredictionOptions_.value_or(MLPredictionOptions{}));
        const MLMultiArrayPtr logits = detail::outputArray(*joint, "logits");
        if (!logits) throw ASRError::processingFailed("Speculative joint_noencproj_batched failed");
        const auto& shape = logits->shape();
        if (shape.size() != 4 || shape[0] < 1 || shape[1] < width || shape[2] < 1 || shape[3] < 1)
            throw ASRError::processingFailed(detail::outputName(family, "joint_noencproj_batched", "logits") +
                                             " has shape " + detail::shapeListText(shape) + ", expected [1, " +
                                             std::to_string(k) + ", 1, V]");

        // One view serves the whole window; only its offset moves from frame to frame. Clearing
        // the linear flag makes at() honour the stride, and element types other than float32 and
        // float16 go through the array's storage access.
        LogitRow row{logits.get(), nullptr, nullptr, 0, logits->strides()[3], shape[3], false};
        if (logits->dataType() == MLMultiArrayDataType::float32) row.f32 = static_cast<const float*>(logits->dataPointer());
        else if (logits->dataType() == MLMultiArrayDataType::float16)
            row.f16 = static_cast<const std::uint16_t*>(logits->dataPointer());
        std::int64_t hit = -1;
        std::int64_t token = config_.blankIdx;
        // The scan stops at the first non-blank row: the rows after it were scored against the
        // prediction output of a blank, which no longer holds once that token is emitted.
        for (std::int64_t i = 0; i < width; ++i) {
            row.offset = i * logits->strides()[1];
            std::int64_t plain = config_.blankIdx;
            // The vectorised search reads adjacent values, so any other stride takes the loop
            // below.
            if (row.f32 && row.stride == 1) {
                plain = static_cast<std::int64_t>(
                    platform::accelerate::vDSP::maxvi(row.f32 + row.offset, static_cast<std::size_t>(row.count)).index);
            } else {
                // Strict comparison keeps the lowest id on a tie. If no value exceeds the starting
                // one, as in a row of NaNs, the result stays blank.
                float best = -FLT_MAX;
                for (std::int64_t v = 0; v < row.count; ++v) {
                    const float value = row.at(v);
                    if (best < value) best = value, plain = v;
                }
            }
            // Applied before the blank test, so a boost can turn a blank frame into a hit.
            token = biasedChoice(plain, row);
            if (token != config_.blankIdx) {
                hit = i;
                break;
            }
        }
        // Each scored window adds one to the total and one to exactly one of the two outcome
        // counters.
        ++speculativeWindowsTotal_;
        if (hit < 0) {
            ++speculativeWindowsAllBlank_;
            t += width;
            continue;
        }
        ++speculativeWindowsHitNonBlank_;
        const std::int64_t f = t + hit;
        // These arrays come from the prediction run that scored this token. They are moved away
        // here, so the drain below works from the state instead.
        emitToken(static_cast<int>(token), f, std::move(h), std::move(c), state, newTokens, tokenizer);

        // The frame is finished with the per-frame models.
        const auto [frame, projected] = frameSteps(encoded, &encoderProj, f);
        // Ends at the first blank or at the cap, after which decoding moves on even if no blank
        // was seen.
        for (int drained = 0; drained < maxDrainTokens; ++drained) {
            const std::optional<LoopPath> path = drainPath(projected != nullptr);
            if (!path)
                throw ASRError::processingFailed(std::string(noDecodePath));
            StepChoice step = decodeStep(*path, state, tokenInput(state.token, true), tokenLength(true), frame, projected,
                                         true);
            if (step.token == config_.blankIdx) break;
            emitToken(static_cast<int>(step.token), f, std::move(step.h), std::move(step.c), state, newTokens, tokenizer);
        }
        // Frames after the hit are scored again in the next window, against a fresh prediction
        // output.
        t = f + 1;
    }
}

}  // namespace aurivox
