#pragma once

#include <optional>
#include <string>

#include "core/config/AppConfig.h"

namespace mirelo {

// Whether the settings ask for speaker separation (remembered voices, or a microphone that
// records a room), and why it is off when they do: a bundle of the diarizer missing from the
// model cache. File checks only; any thread.
class SpeakerSeparation {
public:
    static bool asked(const AppConfig& config);
    // None when nothing asks for it or its models are there.
    static std::optional<std::string> status(const AppConfig& config);
};

}  // namespace mirelo
