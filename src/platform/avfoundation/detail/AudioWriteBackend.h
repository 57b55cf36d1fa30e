#pragma once

#include "platform/avfoundation/AVAudioPCMBuffer.h"

namespace platform::avfoundation::detail {

// One file being written. Buffers arrive in the processing format the backend was made with.
class AudioWriteBackend {
public:
    virtual ~AudioWriteBackend() = default;

    virtual const AVAudioFormat& fileFormat() const = 0;
    // Appends the buffer's frameLength frames. Throws AVFoundationError.
    virtual void write(const AVAudioPCMBuffer& buffer) = 0;
    // Finishes the file; later calls do nothing. Throws AVFoundationError.
    virtual void close() = 0;
};

}  // namespace platform::avfoundation::detail
