/*
 * Asks the transcriber's backend about its locale and builds a request on that same backend only
 * when models are missing.
 */
#include "platform/speech/AssetInventory.h"

namespace platform::speech {

std::optional<AssetInstallationRequest> AssetInventory::assetInstallationRequest(const SpeechTranscriber& supporting) {
    if (supporting.backend()->assetsInstalled(supporting.locale())) return std::nullopt;
    return AssetInstallationRequest(supporting.backend(), supporting.locale());
}

}  // namespace platform::speech
