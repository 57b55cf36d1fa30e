#pragma once

#include <string>

namespace mirelo {

// An input device offered for selection, as the capture subsystem describes it.
struct AudioInputCandidate {
    std::string uid;   // the audio system's persistent device identifier
    std::string name;  // the display name
    bool isSystemDefault = false;

    bool operator==(const AudioInputCandidate&) const = default;
};

}  // namespace mirelo
