#pragma once

#include "platform/avfoundation/AVAudioPCMBuffer.h"

namespace platform::avfoundation::detail {

// One open file being read. Frames come out in deliveredFormat(), from the current position.
class AudioReadBackend {
public:
    virtual ~AudioReadBackend() = default;

    virtual const AVAudioFormat& fileFormat() const = 0;
    virtual const AVAudioFormat& deliveredFormat() const = 0;
    virtual AVAudioFramePosition length() const = 0;

    // Reads up to `frames` frames (no more than the buffer's capacity) into the start of
    // `buffer`, which is in deliveredFormat(); returns how many were read, 0 at the end.
    // Throws AVFoundationError when nothing can be read.
    virtual AVAudioFrameCount read(AVAudioPCMBuffer& buffer, AVAudioFrameCount frames) = 0;
    // Moves to `frame`, 0 ≤ frame ≤ length().
    virtual void seek(AVAudioFramePosition frame) = 0;
};

}  // namespace platform::avfoundation::detail
