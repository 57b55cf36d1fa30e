#pragma once

#include "platform/avfoundation/CMTime.h"

namespace platform::avfoundation {

// A stretch of time from `start` lasting `duration`.
struct CMTimeRange {
    CMTime start = CMTime::zero();
    CMTime duration = CMTime::zero();

    CMTime end() const { return start + duration; }
    bool isNumeric() const { return start.isNumeric() && duration.isNumeric(); }
    bool operator==(const CMTimeRange&) const = default;
};

}  // namespace platform::avfoundation
