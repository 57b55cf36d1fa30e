#pragma once

#include <optional>

#include "platform/speech/AssetInstallationRequest.h"
#include "platform/speech/SpeechTranscriber.h"

namespace platform::speech {

// Which recognizer models are in place.
class AssetInventory {
public:
    // A request when the transcriber's models must be installed; none when they are present.
    static std::optional<AssetInstallationRequest> assetInstallationRequest(const SpeechTranscriber& supporting);
};

}  // namespace platform::speech
