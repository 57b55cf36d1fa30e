/*
 * Gives frame-by-frame access to an encoder output array whose hidden and time axes may come in
 * either order. The constructor validates the array once and reduces its layout to two strides, a
 * frame count and a base pointer. copyFrame then finds a frame from those values alone, without
 * looking at the shape again. The view holds the array, which keeps the base pointer valid.
 */
#include "aurivox/asr/parakeet/EncoderFrameView.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "aurivox/asr/parakeet/detail/ShapeText.h"
#include "aurivox/shared/ASRError.h"
#include "platform/accelerate/BLAS.h"

namespace aurivox {

using detail::shapeListText;
using platform::coreml::MLMultiArrayDataType;

EncoderFrameView::EncoderFrameView(platform::coreml::MLMultiArrayPtr encoderOutput, int validLength,
                                   int expectedHiddenSize)
    : hiddenSize(expectedHiddenSize), array(std::move(encoderOutput)) {
    const auto& shape = array->shape();
    if (shape.size() != 3) throw ASRError::processingFailed("Invalid encoder output shape: " + shapeListText(shape));
    if (shape[0] != 1) throw ASRError::processingFailed("Unsupported batch dimension: " + std::to_string(shape[0]));
    // When both axes have the expected size, axis 1 is taken as hidden, so the layout is then
    // decided by this order of tests.
    if (shape[1] == expectedHiddenSize) {
        hiddenAxis = 1;
        timeAxis = 2;
    } else if (shape[2] == expectedHiddenSize) {
        hiddenAxis = 2;
        timeAxis = 1;
    } else {
        throw ASRError::processingFailed("Encoder hidden size mismatch: " + shapeListText(shape) + ", expected " +
                                         std::to_string(expectedHiddenSize));
    }
    timeStride = array->strides()[static_cast<std::size_t>(timeAxis)];
    hiddenStride = array->strides()[static_cast<std::size_t>(hiddenAxis)];
    // With 188 frames in the array and a valid length of 120, count is 120; a zero or negative
    // valid length fails the next check.
    count = static_cast<int>(std::min<std::int64_t>(shape[static_cast<std::size_t>(timeAxis)], validLength));
    if (count < 1) throw ASRError::processingFailed("Encoder output has no frames");
    // Must come before the cast below, which would otherwise read other element types as floats.
    if (array->dataType() != MLMultiArrayDataType::float32)
        throw ASRError::processingFailed("Unsupported encoder output type: " +
                                         platform::coreml::toString(array->dataType()));
    basePointer = static_cast<const float*>(array->dataPointer());
}

void EncoderFrameView::copyFrame(int index, float* destination, std::int64_t destinationStride) const {
    if (index < 0 || index >= count)
        throw ASRError::processingFailed("Encoder frame index out of range: " + std::to_string(index));
    // Counted in floats, and widened before multiplying so that the product cannot overflow an
    // int. For a packed [1, 4, 10] array the time stride is 1 and the hidden stride 10, so frame 3
    // reads elements 3, 13, 23 and 33.
    const std::int64_t offset = static_cast<std::int64_t>(index) * timeStride + timeBaseOffset;
    if (hiddenStride == 0) throw ASRError::processingFailed("Invalid hidden stride: 0");
    constexpr std::int64_t int32Max = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t int32Min = std::numeric_limits<std::int32_t>::min();
    const auto fits = [](std::int64_t value) { return value >= int32Min && value <= int32Max; };
    if (!fits(hiddenSize)) throw ASRError::processingFailed("Hidden size exceeds supported range");
    if (!fits(hiddenStride)) throw ASRError::processingFailed("Hidden stride exceeds supported range");
    if (!fits(destinationStride)) throw ASRError::processingFailed("Destination stride exceeds supported range");

    const float* source = basePointer + offset;
    // Adjacent values on both sides allow one block move; memmove also permits the two ranges to
    // overlap.
    if (hiddenStride == 1 && destinationStride == 1) {
        if (source != destination)
            std::memmove(destination, source, static_cast<std::size_t>(hiddenSize) * sizeof(float));
        return;
    }
    platform::accelerate::BLAS::scopy(static_cast<std::size_t>(hiddenSize), source, hiddenStride, destination,
                                      destinationStride);
}

}  // namespace aurivox
