#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform::coreaudio {

// One record stream some client holds on a source.
struct PulseSourceOutput {
    std::uint32_t index = 0;
    std::uint32_t sourceIndex = 0;            // the source it records from
    bool corked = false;                      // paused: connected but not taking audio
    std::optional<std::string> processBinary; // "application.process.binary"
    std::optional<int> processId;             // "application.process.id"

    bool operator==(const PulseSourceOutput&) const = default;
};

}  // namespace platform::coreaudio
