#pragma once

#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>

#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/download/DownloadProgress.h"

namespace aurivox {

// Makes sure the TarnTTS model folder, <cache root>/tarntts, holds the six paths the engine needs
// (ModelNames::TarnTts::requiredFiles of the variant), fetching the repository "tarntts" from the
// model hub when any of them is missing. Presence is judged by existence alone, so a complete
// cache costs six file-existence queries and no request. Stateless; calls run on the caller's
// thread and may overlap.
class TarnTtsResourceDownloader {
public:
    // The process-wide logger, category "TarnTtsResourceDownloader", made on first use.
    static const AppLogger& logger();

    // The model folder below `directory` (none: the "Models" folder of the synthesis cache root,
    // created when absent; its creation errors pass through unchanged). A failed download,
    // including the hub's offline refusal, is TarnTtsError::downloadFailed with the error's text;
    // after a successful one the paths are not tested again. `progressHandler` may be called from
    // any thread; `stop` cancels the download (platform::foundation::CancellationError).
    static std::filesystem::path ensureModels(const std::optional<std::filesystem::path>& directory,
                                              const std::string& variant,
                                              const DownloadProgress::Handler& progressHandler = {},
                                              std::stop_token stop = {});

private:
    // TtsCacheDirectory::ensure() + "Models", created with its parents when absent.
    static std::filesystem::path defaultCacheRoot();
};

}  // namespace aurivox
