// Opening notes and the live transcript.
#include <filesystem>

#include "app/controller/AppController.h"
#include "core/config/Locations.h"

namespace mirelo {

namespace fs = std::filesystem;
using platform::foundation::Url;

std::optional<Url> AppController::liveTranscriptURL() const {
    std::error_code error;
    const fs::path inRoot = fs::path(Locations::expand(config_.destinations.knowledgeRoot, *options_.environment)) / "Mirelo Live.md";
    if (fs::exists(inRoot, error)) return Url::fileURL(inRoot);
    const fs::path inSupport = supportDir_ / "live.md";
    if (fs::exists(inSupport, error)) return Url::fileURL(inSupport);
    return std::nullopt;
}

void AppController::openDocument(const std::string& path) { (void)path; }

}  // namespace mirelo
