/*
 * Finds the local folder of the TarnTTS models and fills it from the model hub if a required path
 * is missing. ensureModels() settles the cache root, tests the variant's paths below it and
 * returns the same folder whether or not it had to download. Nothing but the logger outlives a
 * call.
 */
#include "aurivox/tts/tarntts/TarnTtsResourceDownloader.h"

#include <algorithm>
#include <exception>
#include <system_error>

#include "aurivox/Repo.h"
#include "aurivox/modelnames/TarnTts.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/shared/download/DownloadConfig.h"
#include "aurivox/shared/download/ModelHub.h"
#include "aurivox/shared/download/RetryPolicy.h"
#include "aurivox/tts/shared/TtsCacheDirectory.h"
#include "aurivox/tts/tarntts/TarnTtsError.h"
#include "platform/foundation/LocalizedDescription.h"

namespace aurivox {

namespace fs = std::filesystem;

const AppLogger& TarnTtsResourceDownloader::logger() {
    static const AppLogger instance(LogCategory::tarnTtsResourceDownloader);
    return instance;
}

fs::path TarnTtsResourceDownloader::defaultCacheRoot() {
    const fs::path root = TtsCacheDirectory::ensure() / "Models";
    fs::create_directories(root);
    return root;
}

fs::path TarnTtsResourceDownloader::ensureModels(const std::optional<fs::path>& directory, const std::string& variant,
                                                 const DownloadProgress::Handler& progressHandler,
                                                 std::stop_token stop) {
    // A directory given by the caller is used as it stands; the default root is created on the
    // way.
    const fs::path cacheRoot = directory ? *directory : defaultCacheRoot();
    const fs::path modelFolder = cacheRoot / Repo(Repo::tarntts).folderName();

    const auto required = ModelNames::TarnTts::requiredFiles(variant);
    const bool cached = std::all_of(required.begin(), required.end(), [&](const std::string& path) {
        // The error_code overload keeps a path that can't be queried from throwing: it counts as
        // missing and leads to a download.
        std::error_code ignored;
        return fs::exists(modelFolder / path, ignored);
    });
    if (cached) {
        logger().info("TarnTTS assets found in cache at " + modelFolder.string());
        return modelFolder;
    }

    logger().info("Downloading TarnTTS CoreML assets (" + variant + "/) from HuggingFace\u2026");
    try {
        // The hub gets the cache root, not modelFolder, so the path returned below holds only
        // while both agree on the repository's folder name.
        ModelHub::download(Repo::tarntts, cacheRoot, variant, {}, DownloadConfig::defaultConfig(), progressHandler,
                           std::nullopt, std::move(stop));
    } catch (...) {
        const auto error = std::current_exception();
        // A stop asked for by the caller is no failed download.
        if (RetryPolicy::isCancellation(error)) throw;
        throw TarnTtsError::downloadFailed(platform::foundation::localizedDescription(error));
    }
    return modelFolder;
}

}  // namespace aurivox
