#pragma once

#include <string>
#include <vector>

namespace mirelo {

// Who records from the microphone at one moment, as the sound server tells it.
struct MicrophoneHolders {
    // The meeting apps recording from an input, by their display names, first seen first, once
    // each.
    std::vector<std::string> meetingApps;
    // The other programs recording from the default input, by their binary names ("" for a
    // stream that names none), first seen first, once each: neither a meeting app nor one of
    // this program's own processes.
    std::vector<std::string> programs;

    bool operator==(const MicrophoneHolders&) const = default;
};

}  // namespace mirelo
