#pragma once

#include <string>

namespace platform::coreaudio {

// What the server says about itself: its default devices (empty when it has none).
struct PulseServerInfo {
    std::string defaultSourceName;
    std::string defaultSinkName;
};

}  // namespace platform::coreaudio
