/*
 * Runs the joint model on one encoder frame and turns its outputs into a token, a probability and
 * a duration bin, and lays out the decoder projection as [1, 640, 1]. The model sees only what the
 * input provider hands it, so the frame copied to encoderDestPtr reaches it only if that pointer
 * leads into the provider's encoder buffer. Outputs are looked up by name and checked for
 * presence, type or size before they are used. The prediction options are the one piece of state
 * kept between calls; the projection and extraction helpers are static and do not touch it.
 */
#include "aurivox/asr/parakeet/TdtModelInference.h"

#include <limits>

#include "aurivox/asr/parakeet/detail/ShapeText.h"
#include "aurivox/shared/ANEMemoryUtils.h"
#include "aurivox/shared/ASRConstants.h"
#include "aurivox/shared/ASRError.h"
#include "platform/accelerate/BLAS.h"

namespace aurivox {

using detail::shapeListText;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using platform::coreml::MLMultiArrayPtr;

namespace {

// Null covers both an absent name and a feature that holds no multi-array, so callers need one
// test for the two.
MLMultiArrayPtr outputArray(const platform::coreml::MLFeatureProvider& provider, const std::string& key) {
    const auto value = provider.featureValue(key);
    return value ? value->multiArrayValue() : nullptr;
}

bool fitsInt32(std::int64_t value) {
    return value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
}

// Reads the elements in the order they are stored: straight from memory when packed.
template <typename T>
std::vector<T> storedElements(const MLMultiArray& array) {
    std::vector<T> values(static_cast<std::size_t>(array.count()));
    // Packed elements lie side by side, so the raw memory can be read in one run; otherwise
    // value(i) finds each element. The pointer is cast, unchecked, to the stored type that goes
    // with T, so the caller must have compared dataType first, as both extractors do.
    if (array.isPacked()) {
        using Stored = std::conditional_t<std::is_same_v<T, int>, std::int32_t, float>;
        const auto* data = static_cast<const Stored*>(array.dataPointer());
        for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<T>(data[i]);
    } else {
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = static_cast<T>(array.value(static_cast<std::int64_t>(i)));
    }
    return values;
}

}  // namespace

TdtJointDecision TdtModelInference::runJointPrepared(const EncoderFrameView& encoderFrames, int timeIndex,
                                                     const MLMultiArray& /*preparedDecoderStep*/,
                                                     const platform::coreml::MLModel& model,
                                                     const MLMultiArray& /*encoderStep*/, float* encoderDestPtr,
                                                     std::int64_t encoderDestStride,
                                                     const ReusableJointInputProvider& inputProvider,
                                                     const MLMultiArrayPtr& tokenIdBacking,
                                                     const MLMultiArrayPtr& tokenProbBacking,
                                                     const MLMultiArrayPtr& durationBacking, bool needsTopK) {
    // Must come before the prediction, which reads this buffer; each call overwrites the frame of
    // the one before.
    encoderFrames.copyFrame(timeIndex, encoderDestPtr, encoderDestStride);
    auto& backings = predictionOptions.outputBackings;
    // Reassigned only when another call left other backings, so steady joint calls allocate
    // nothing here.
    const auto holds = [&](const char* name, const MLMultiArrayPtr& array) {
        const auto it = backings.find(name);
        return it != backings.end() && it->second == array;
    };
    // The size test catches a map that holds these three names and others besides, which the
    // lookups alone would accept. Arrays are compared by pointer, so another array of the same
    // shape counts as a change.
    if (backings.size() != 3 || !holds("token_id", tokenIdBacking) || !holds("token_prob", tokenProbBacking) ||
        !holds("duration", durationBacking)) {
        backings = {{"token_id", tokenIdBacking}, {"token_prob", tokenProbBacking}, {"duration", durationBacking}};
    }
    const auto output = model.prediction(inputProvider, predictionOptions);

    // Results are read from the returned provider and not from the backings, because Core ML does
    // not promise to write into a backing it was given.
    const auto tokenId = outputArray(*output, "token_id");
    if (!tokenId) throw ASRError::processingFailed("Joint decision output missing token_id");
    const auto tokenProb = outputArray(*output, "token_prob");
    if (!tokenProb) throw ASRError::processingFailed("Joint decision output missing token_prob");
    const auto duration = outputArray(*output, "duration");
    if (!duration) throw ASRError::processingFailed("Joint decision output missing duration");
    if (tokenId->count() != 1 || tokenProb->count() != 1 || duration->count() != 1)
        throw ASRError::processingFailed("Joint decision returned unexpected tensor shapes");

    TdtJointDecision decision;
    decision.token = static_cast<std::int32_t>(tokenId->value(0));
    decision.probability = static_cast<float>(tokenProb->value(0));
    // An index into the duration table, not a number of frames, and not range-checked here;
    // TdtDurationMapping::mapDurationBin throws for one outside the table.
    decision.durationBin = static_cast<std::int32_t>(duration->value(0));
    if (needsTopK) {
        decision.topKIds = extractInt32Array(*output, "top_k_ids");
        decision.topKLogits = extractFloat32Array(*output, "top_k_logits");
        // Both absent is fine and leaves the decision without candidates; exactly one present
        // throws, since an id without its logit cannot be ranked.
        if (decision.topKIds.has_value() != decision.topKLogits.has_value())
            throw ASRError::processingFailed(
                "Joint decision top-K outputs must be present as a pair (top_k_ids + top_k_logits)");
        // Ids and logits are matched by index, so 5 ids with 4 logits throw; two empty lists pass.
        if (decision.topKIds && decision.topKIds->size() != decision.topKLogits->size())
            throw ASRError::processingFailed("Joint decision top-K length mismatch: " +
                                             std::to_string(decision.topKIds->size()) + " vs " +
                                             std::to_string(decision.topKLogits->size()));
    }
    return decision;
}

// Finds which axis holds the 640 values, then copies them with each array's own stride, so both
// layouts and padded arrays end up in one form. A given destination is filled and returned as the
// same object, not a copy, so its earlier values are lost.
MLMultiArrayPtr TdtModelInference::normalizeDecoderProjection(const MLMultiArray& projection,
                                                              MLMultiArrayPtr destination) {
    constexpr int width = ASRConstants::decoderHiddenSize;
    const auto& shape = projection.shape();
    if (shape.size() != 3) throw ASRError::processingFailed("Invalid decoder projection rank: " + shapeListText(shape));
    if (shape[0] != 1)
        throw ASRError::processingFailed("Unsupported decoder batch dimension: " + std::to_string(shape[0]));
    if (projection.dataType() != MLMultiArrayDataType::float32)
        throw ASRError::processingFailed("Unsupported decoder projection type: " +
                                         platform::coreml::toString(projection.dataType()));
    std::size_t hiddenAxis = 0;
    std::size_t timeAxis = 0;
    // [1, 1, 640] takes the first branch and [1, 640, 1] the second. [1, 640, 640] also takes the
    // first, and then fails the time-axis test because axis 1 is 640.
    if (shape[2] == width) {
        hiddenAxis = 2;
        timeAxis = 1;
    } else if (shape[1] == width) {
        hiddenAxis = 1;
        timeAxis = 2;
    } else {
        throw ASRError::processingFailed("Decoder projection hidden size mismatch: " + shapeListText(shape));
    }
    if (shape[timeAxis] != 1)
        throw ASRError::processingFailed("Decoder projection time axis must be 1: " + shapeListText(shape));

    if (destination) {
        const std::vector<std::int64_t> expected{1, width, 1};
        if (destination->dataType() != MLMultiArrayDataType::float32 || destination->shape() != expected)
            throw ASRError::processingFailed("Prepared decoder step shape mismatch: " +
                                             shapeListText(destination->shape(), "x", false));
    } else {
        destination = ANEMemoryUtils::createAlignedArray({1, width, 1}, MLMultiArrayDataType::float32, true);
    }
    // Strides count elements, not bytes. A destination whose last axis is padded to 16 floats has
    // stride 16 on axis 1, so scopy writes its values to offsets 0, 16, 32 and on.
    const std::int64_t destinationStride = destination->strides()[1];
    const std::int64_t sourceStride = projection.strides()[hiddenAxis];
    if (!fitsInt32(destinationStride)) throw ASRError::processingFailed("Decoder destination stride exceeds supported range");
    if (!fitsInt32(sourceStride)) throw ASRError::processingFailed("Decoder projection stride exceeds supported range");
    platform::accelerate::BLAS::scopy(width, static_cast<const float*>(projection.dataPointer()), sourceStride,
                                      static_cast<float*>(destination->dataPointer()), destinationStride);
    return destination;
}

std::optional<std::vector<int>> TdtModelInference::extractInt32Array(const platform::coreml::MLFeatureProvider& provider,
                                                                     const std::string& key) {
    const auto array = outputArray(provider, key);
    if (!array) return std::nullopt;
    // A missing output is no value, but one of the wrong type is an error, so runJointPrepared
    // does not take unusable candidates for absent ones.
    if (array->dataType() != MLMultiArrayDataType::int32)
        throw ASRError::processingFailed("Expected Int32 for " + key + ", got " +
                                         std::to_string(static_cast<int>(array->dataType())));
    return storedElements<int>(*array);
}

std::optional<std::vector<float>> TdtModelInference::extractFloat32Array(
    const platform::coreml::MLFeatureProvider& provider, const std::string& key) {
    const auto array = outputArray(provider, key);
    if (!array) return std::nullopt;
    if (array->dataType() != MLMultiArrayDataType::float32)
        throw ASRError::processingFailed("Expected Float32 for " + key + ", got " +
                                         std::to_string(static_cast<int>(array->dataType())));
    return storedElements<float>(*array);
}

}  // namespace aurivox
