#pragma once

#include <vector>

#include "platform/coreml/MLMultiArray.h"

namespace aurivox {

// The most likely class of each frame of a recognizer's logits. A pure function.
struct LogitsArgmax {
    LogitsArgmax() = delete;

    // For frames 0 ..< `frames` of a [1, T, V] array, the index of the largest of the frame's
    // V values; the lowest index among equal values, and NaN never wins (a frame of NaN only
    // gives 0). Elements are read by type and strides: 32-bit floats as stored, 16-bit floats
    // widened, other types through the element access. `frames` 0 gives an empty list; an
    // array that is not three-dimensional, or holds fewer than `frames` frames, is
    // std::out_of_range.
    static std::vector<int> argmaxPerFrame(const platform::coreml::MLMultiArray& logits, int frames);
};

}  // namespace aurivox
