/*
 * Resolves the models root, probes each required file in the variant's folder and calls the hub
 * only when one is absent. Either way the caller gets the same folder path.
 */
#include "aurivox/tts/plivet/assets/PlivetResourceDownloader.h"

#include <exception>
#include <system_error>

#include "aurivox/ModelNames.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/shared/download/DownloadConfig.h"
#include "aurivox/shared/download/ModelHub.h"
#include "aurivox/shared/download/RetryPolicy.h"
#include "aurivox/tts/plivet/PlivetError.h"
#include "aurivox/tts/shared/TtsCacheDirectory.h"
#include "platform/foundation/LocalizedDescription.h"

namespace aurivox {

namespace fs = std::filesystem;

const AppLogger& PlivetResourceDownloader::logger() {
    static const AppLogger instance(LogCategory::plivetResourceDownloader);
    return instance;
}

fs::path PlivetResourceDownloader::ensureModels(PlivetVariant variant, const std::optional<fs::path>& directory,
                                                const DownloadProgress::Handler& progressHandler,
                                                std::stop_token stop) {
    // Stays outside the try below, so a failure to create the default root is not reported as a
    // failed download.
    const fs::path root = directory ? *directory : TtsCacheDirectory::ensureModels();
    const Repo repo = variant.repo();
    const fs::path folder = root / repo.folderName();
    bool complete = true;
    for (const auto& name : ModelNames::Plivet::requiredModels()) {
        std::error_code error;
        // The error_code overload returns false instead of throwing, so an entry that cannot be
        // examined counts as missing. After the first miss, && skips the remaining lookups.
        complete = complete && fs::exists(folder / name, error);
    }
    if (complete) {
        logger().info("Plivet " + variant.rawValue() + " models found in cache at " + folder.string());
        return folder;
    }
    logger().info("Downloading Plivet " + variant.rawValue() + " CoreML models from HuggingFace\u2026");
    try {
        // The hub receives the root, not the variant's folder, while the path returned below
        // includes repo.folderName().
        ModelHub::download(repo, root, std::nullopt, {}, DownloadConfig::defaultConfig(), progressHandler,
                           std::nullopt, stop);
    } catch (...) {
        const auto error = std::current_exception();
        // Tested before wrapping, so callers can tell a requested stop from a download error.
        if (RetryPolicy::isCancellation(error)) throw;
        throw PlivetError::downloadFailed(platform::foundation::localizedDescription(error));
    }
    return folder;
}

}  // namespace aurivox
