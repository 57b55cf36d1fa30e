#pragma once

#include <cstdint>
#include <string>

namespace platform::avfoundation {

// What a screen-capture stream can capture the audio of. Linux has no per-display audio:
// each "display" is an output sink of the audio server, and its audio is what the sink's
// monitor carries.
struct SCDisplay {
    std::uint32_t displayID = 0;    // the sink's index
    std::string name;               // the sink's name
    std::string monitorSourceName;  // where its audio is read

    bool operator==(const SCDisplay&) const = default;
};

}  // namespace platform::avfoundation
