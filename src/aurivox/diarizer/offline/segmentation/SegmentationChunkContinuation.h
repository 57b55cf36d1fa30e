#pragma once

namespace aurivox {

// The answer of a segmentation chunk callback.
enum class SegmentationChunkContinuation {
    proceed,  // keep sending chunks
    stop,     // send no more chunks (the segmentation itself goes on)
};

}  // namespace aurivox
