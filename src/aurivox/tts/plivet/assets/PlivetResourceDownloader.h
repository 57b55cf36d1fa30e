#pragma once

#include <filesystem>
#include <optional>
#include <stop_token>

#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/download/DownloadProgress.h"
#include "aurivox/tts/plivet/PlivetVariant.h"

namespace aurivox {

// The nine compiled models of one Plivet variant in <root>/"plivet-v2-coreml"/<variant> (root:
// the caller's folder, or the synthesis cache's "Models"), fetched from the hub when any is
// missing. Presence alone decides; stateless, calls run on the caller's thread.
class PlivetResourceDownloader {
public:
    static const AppLogger& logger();

    // The variant's folder. Hub failures become PlivetError::downloadFailed with the error's
    // text; a cancellation (CancellationError) and the file system's errors creating the default
    // root pass through unchanged. The files are not checked again after a download.
    static std::filesystem::path ensureModels(PlivetVariant variant,
                                              const std::optional<std::filesystem::path>& directory,
                                              const DownloadProgress::Handler& progressHandler = {},
                                              std::stop_token stop = {});
};

}  // namespace aurivox
