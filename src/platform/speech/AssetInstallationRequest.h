#pragma once

#include <memory>

#include "platform/speech/Locale.h"
#include "platform/speech/RecognizerBackend.h"

namespace platform::speech {

// The models a transcriber's locale still lacks. Installing never downloads anything here:
// the recognizer's models come with the system's packages, so a missing model fails with
// SpeechError::assetsUnavailable.
class AssetInstallationRequest {
public:
    AssetInstallationRequest(std::shared_ptr<RecognizerBackend> backend, Locale locale);

    // Blocks until the models are in place; throws SpeechError when they cannot be.
    void downloadAndInstall();

    const Locale& locale() const { return locale_; }

private:
    std::shared_ptr<RecognizerBackend> backend_;
    Locale locale_;
};

}  // namespace platform::speech
