#pragma once

#include "platform/avfoundation/AVAudioPCMBuffer.h"

namespace platform::avfoundation::detail {

// Copies `frames` frames from `source` (starting at sourceOffset) into `destination`
// (starting at destinationOffset), converting sample type and layout. Both buffers must have
// the same channel count and room for the frames; frameLength is left alone.
// Integers map to floats as value / 2^(bits-1); floats map back with rounding and clipping
// to the integer range (NaN becomes 0).
void convertFrames(const AVAudioPCMBuffer& source, AVAudioFrameCount sourceOffset, AVAudioPCMBuffer& destination,
                   AVAudioFrameCount destinationOffset, AVAudioFrameCount frames);

// Byte-swaps every sample of the first `frames` frames in place (for big-endian files).
void swapBytes(AVAudioPCMBuffer& buffer, AVAudioFrameCount frames);

}  // namespace platform::avfoundation::detail
