#pragma once

#include <chrono>

namespace platform::avfoundation {

// The moment a buffer's first frame was heard, as a host time on the continuous clock
// (platform::foundation::ContinuousClock). Only valid when the audio server told it.
class AVAudioTime {
public:
    // No valid host time.
    AVAudioTime() = default;
    explicit AVAudioTime(std::chrono::nanoseconds hostTime) : hostTime_(hostTime), valid_(true) {}

    bool isHostTimeValid() const { return valid_; }
    // 0 when not valid.
    std::chrono::nanoseconds hostTime() const { return hostTime_; }

private:
    std::chrono::nanoseconds hostTime_{0};
    bool valid_ = false;
};

}  // namespace platform::avfoundation
