/*
 * Pairs a backend with a locale and forwards the install call, so a failure there reaches the
 * caller unchanged.
 */
#include "platform/speech/AssetInstallationRequest.h"

namespace platform::speech {

AssetInstallationRequest::AssetInstallationRequest(std::shared_ptr<RecognizerBackend> backend, Locale locale)
    : backend_(std::move(backend)), locale_(std::move(locale)) {}

void AssetInstallationRequest::downloadAndInstall() { backend_->installAssets(locale_); }

}  // namespace platform::speech
