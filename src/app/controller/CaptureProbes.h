#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/capture/AudioInputDevice.h"
#include "platform/foundation/Environment.h"

namespace mirelo {

// What capture supervision asks the machine while a recording runs: about the recorded input
// (muted, its signal path, an aggregate or a voice-processing app holding it), which other
// input it could move to, which meeting app uses an input and the meeting windows' titles.
// Each question left unset is answered by the audio server and the window list themselves;
// tests script the answers the test daemon cannot give. Called on the main thread.
struct CaptureProbes {
    using Resolve = std::function<std::optional<AudioInputDevice>(
        const std::vector<std::string>& favorites, const std::optional<std::string>& override,
        const std::vector<std::string>& callDeviceUIDs, const std::set<std::string>& excluding)>;

    std::function<std::optional<bool>(const AudioInputDevice&)> isInputMuted;
    std::function<std::string(const AudioInputDevice&)> describeSignalPath;
    std::function<std::optional<AudioInputDevice>(const AudioInputDevice&)> liveAggregate;
    std::function<bool(const AudioInputDevice&)> looksVoiceProcessed;
    Resolve resolve;
    std::function<std::vector<std::string>()> meetingAppDeviceUIDs;
    std::function<std::optional<std::string>()> meetingAppUsingInput;
    std::function<std::vector<std::string>()> meetingWindowTitles;

    // These answers with every unset one filled by the machine's own (inputs listed through
    // `environment`, which must outlive the result).
    CaptureProbes completed(const platform::foundation::Environment& environment) const;
};

}  // namespace mirelo
