#pragma once

#include <optional>

#include "platform/foundation/Date.h"

namespace platform::foundation {

// When the running process started, as the kernel keeps it (/proc/self/stat's start time
// after /proc/stat's boot time). Never later than the true start: both are rounded down, so
// anything this process wrote is newer. Any thread.
class ProcessStart {
public:
    // None when the kernel's process files cannot be read.
    static std::optional<Date> time();
};

}  // namespace platform::foundation
