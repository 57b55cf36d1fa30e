/*
 * Makes sure the engine's files are on disk before they are used. Each ensure call first tests for
 * its files and returns without a download when they are there; otherwise it fetches inside
 * wrapped(), which turns failures into StyleTTS2Error::downloadFailed but lets cancellations
 * through. Models live in the repository's folder below a root: ensureDefaultModels() returns that
 * folder, and ensureBucket() takes such a folder and works out the root again. The model and
 * lexicon tests look at existence only, not at contents.
 */
#include "aurivox/tts/styletts2/assets/StyleTTS2ResourceDownloader.h"

#include <exception>
#include <string>
#include <system_error>

#include "aurivox/ModelNames.h"
#include "aurivox/Repo.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/shared/download/DownloadConfig.h"
#include "aurivox/shared/download/DownloadError.h"
#include "aurivox/shared/download/ModelHub.h"
#include "aurivox/shared/download/RetryPolicy.h"
#include "aurivox/tts/shared/EnglishFrontEndAssets.h"
#include "aurivox/tts/shared/TtsCacheDirectory.h"
#include "aurivox/tts/styletts2/StyleTTS2Error.h"
#include "platform/foundation/LocalizedDescription.h"

namespace aurivox {

namespace fs = std::filesystem;
namespace StyleTTS2Names = ModelNames::StyleTTS2;

namespace {

constexpr std::string_view lexiconFile = "us_lexicon_cache.json";

bool styleTts2DownloaderPresent(const fs::path& path) {
    // The error_code overload does not throw: a path that cannot be examined yields false and
    // counts as missing, which leads to a download attempt.
    std::error_code error;
    return fs::exists(path, error);
}

// Runs a fetch; any failure but a cancellation becomes downloadFailed(prefix + its text).
template <typename Fetch>
void wrapped(const std::string& prefix, Fetch&& fetch) {
    try {
        fetch();
    } catch (...) {
        const auto error = std::current_exception();
        // A bare throw passes on the original exception with its type intact, so a caller can
        // still tell a stop from a failed download.
        if (RetryPolicy::isCancellation(error)) throw;
        throw StyleTTS2Error::downloadFailed(prefix + platform::foundation::localizedDescription(error));
    }
}

// The folder a repository download goes to for the repository folder `folder`: as many trailing
// components removed as the repository's local folder name has.
fs::path downloadRootOf(fs::path folder, Repo repo) {
    // With a trailing slash the filename is empty, and the first parent_path() below would strip
    // just the slash. For a local name such as "a/b", one slash gives two parts, so /cache/a/b/
    // becomes /cache/a/b here and /cache after the loop.
    if (!folder.has_filename()) folder = folder.parent_path();
    const std::string name = repo.folderName();
    std::size_t parts = 1;
    for (const char c : name) parts += c == '/' ? 1 : 0;
    for (std::size_t i = 0; i < parts; ++i) folder = folder.parent_path();
    return folder;
}

}  // namespace

const AppLogger& StyleTTS2ResourceDownloader::logger() {
    // A function-local static is built once, on first use, even when several threads arrive
    // together.
    static const AppLogger instance(LogCategory::styleTTS2ResourceDownloader);
    return instance;
}

fs::path StyleTTS2ResourceDownloader::defaultCacheRoot() {
    return TtsCacheDirectory::ensureModels();
}

fs::path StyleTTS2ResourceDownloader::ensureDefaultModels(const std::optional<fs::path>& directory,
                                                          const DownloadProgress::Handler& progressHandler,
                                                          std::stop_token stop) {
    const fs::path root = directory ? *directory : defaultCacheRoot();
    const fs::path folder = root / Repo(Repo::styletts2).folderName();
    bool complete = true;
    // One absent model makes the whole set incomplete; the names are not collected, and the
    // download below is asked for the repository.
    for (const auto& name : StyleTTS2Names::requiredModels())
        complete = complete && styleTts2DownloaderPresent(folder / name);
    if (complete) {
        logger().info("StyleTTS2 default models found in cache at " + folder.string());
        return folder;
    }
    logger().info("Downloading StyleTTS2 LibriTTS models (iteration_3) from HuggingFace\u2026");
    wrapped("", [&] {
        ModelHub::download(Repo::styletts2, root, std::nullopt, {}, DownloadConfig::defaultConfig(), progressHandler,
                           std::nullopt, stop);
    });
    return folder;
}

void StyleTTS2ResourceDownloader::ensureBucket(int tokens, const fs::path& modelFolder, std::stop_token stop) {
    const auto names = StyleTTS2Names::bucketModels(tokens);
    // An empty list means there are no bucket models for this size. Without this test, missing
    // would stay 0 and the call would return as if the bucket were present.
    if (names.empty()) throw StyleTTS2Error::noBucketAvailable(tokens);
    std::size_t missing = 0;
    for (const auto& name : names) missing += styleTts2DownloaderPresent(modelFolder / name) ? 0 : 1;
    if (missing == 0) return;
    const std::string t = std::to_string(tokens);
    logger().info("Fetching StyleTTS2 bucket T=" + t + " (" + std::to_string(missing) + " bundles)");
    // The download takes the root above the repository folder, as in ensureDefaultModels(), while
    // the caller passes the folder itself. For 128 tokens the variant requested is "t128".
    const fs::path root = downloadRootOf(modelFolder, Repo::styletts2);
    const std::string variant = "t" + t;
    wrapped("bucket T=" + t + " \u2014 ", [&] {
        ModelHub::download(Repo::styletts2, root, variant, {}, DownloadConfig::defaultConfig(), {}, std::nullopt,
                           stop);
    });
}

void StyleTTS2ResourceDownloader::ensureG2PAssets(const std::optional<fs::path>& directory,
                                                  const DownloadProgress::Handler& progressHandler,
                                                  std::stop_token stop) {
    const fs::path root = directory ? *directory : defaultCacheRoot();
    if (EnglishFrontEndAssets::hasG2PAssets(root)) return;
    logger().info("Downloading kokoro G2P CoreML assets (g2p-only variant) from HuggingFace\u2026");
    wrapped("kokoro G2P assets: ", [&] { EnglishFrontEndAssets::downloadG2PAssets(root, progressHandler, stop); });
}

fs::path StyleTTS2ResourceDownloader::ensureLexiconCache(std::stop_token stop) {
    // The lexicon is read from the default root whatever folder the caller's models live in.
    const fs::path folder = EnglishFrontEndAssets::folder(defaultCacheRoot());
    if (styleTts2DownloaderPresent(folder / lexiconFile)) return folder;
    wrapped(std::string(lexiconFile) + ": ", [&] {
        // Tested inside the wrapped fetch, so networkDisabled reaches the caller as downloadFailed
        // with the file name in front. A lexicon already on disk has returned above, so offline
        // mode matters only when the file is missing.
        if (ModelHub::offlineMode()) {
            throw DownloadError::networkDisabled("download(" + Repo(Repo::kokoro).folderName() + "/" +
                                                 std::string(lexiconFile) + ")");
        }
        EnglishFrontEndAssets::ensureRootFile(lexiconFile, folder, logger(), stop);
    });
    return folder;
}

}  // namespace aurivox
