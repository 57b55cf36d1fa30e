#pragma once

#include "platform/avfoundation/CMSampleBuffer.h"
#include "platform/avfoundation/SCStreamOutputType.h"

namespace platform::avfoundation {

class SCStream;

// Receives a stream's sample buffers, on the queue it was added with.
class SCStreamOutput {
public:
    virtual ~SCStreamOutput() = default;
    virtual void stream(SCStream& stream, const CMSampleBuffer& sampleBuffer, SCStreamOutputType type) = 0;
};

}  // namespace platform::avfoundation
