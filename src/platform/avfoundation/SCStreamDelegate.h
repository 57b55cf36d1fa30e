#pragma once

#include <exception>

namespace platform::avfoundation {

class SCStream;

// Told when a running stream ends by itself (its sink went away, the audio server failed).
class SCStreamDelegate {
public:
    virtual ~SCStreamDelegate() = default;
    virtual void streamDidStopWithError(SCStream& stream, const std::exception& error) = 0;
};

}  // namespace platform::avfoundation
