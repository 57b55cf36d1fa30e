#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/coreml/MLMultiArray.h"

namespace aurivox {

// A checked read-only view over one window's encoder output, [1, hidden, time] or
// [1, time, hidden] in 32-bit floats, that copies one frame at a time. Keeps the array alive.
// Every failure is ASRError::processingFailed with the message given below.
struct EncoderFrameView {
    int hiddenSize = 0;      // width of one frame
    int count = 0;           // usable frames: min(time-axis length, valid length)
    platform::coreml::MLMultiArrayPtr array;
    int timeAxis = 2;
    int hiddenAxis = 1;
    std::int64_t timeStride = 0;
    std::int64_t hiddenStride = 0;
    std::int64_t timeBaseOffset = 0;  // 0 for the non-negative strides arrays have here
    const float* basePointer = nullptr;

    // Checks, in order: rank 3 ("Invalid encoder output shape: [..]"), batch 1 ("Unsupported
    // batch dimension: <n>"), the hidden size on axis 1 (preferred) or 2 ("Encoder hidden
    // size mismatch: [..], expected <n>"), at least one usable frame ("Encoder output has no
    // frames") and float32 ("Unsupported encoder output type: <type>").
    EncoderFrameView(platform::coreml::MLMultiArrayPtr encoderOutput, int validLength, int expectedHiddenSize);

    // destination[i × destinationStride] = frame[index][i] for every hidden value: one block
    // move when both strides are 1, a strided copy otherwise. Throws for an index outside
    // 0 ..< count ("Encoder frame index out of range: <index>"), a hidden stride of 0, and a
    // size or stride beyond the 32-bit range.
    void copyFrame(int index, float* destination, std::int64_t destinationStride) const;
};

}  // namespace aurivox
