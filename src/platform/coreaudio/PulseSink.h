#pragma once

#include <cstdint>
#include <string>

#include "platform/coreaudio/PulseSampleFormat.h"

namespace platform::coreaudio {

// One output sink of the audio server and the monitor source that carries what it plays.
struct PulseSink {
    std::uint32_t index = 0;
    std::string name;
    std::string description;
    std::string monitorSourceName;  // empty when the sink has no monitor
    PulseSampleFormat format = PulseSampleFormat::other;
    std::uint32_t rate = 0;  // Hz
    std::uint32_t channels = 0;

    bool operator==(const PulseSink&) const = default;
};

}  // namespace platform::coreaudio
