/*
 * Answers requests for model and voice files from the cache and goes to the hub only when a file
 * is absent. Both fetching methods derive the repository folder from cacheRoot(), test the disk,
 * and return a path inside the cache. Their hub calls run through downloading(), which decides the
 * error a caller sees. loadVoiceStyle() continues from that path to the parsed style.
 */
#include "aurivox/tts/supertonic3/assets/Supertonic3ResourceDownloader.h"

#include <exception>
#include <system_error>

#include "aurivox/Repo.h"
#include "aurivox/modelnames/Supertonic3.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/shared/download/DownloadConfig.h"
#include "aurivox/shared/download/ModelHub.h"
#include "aurivox/shared/download/RetryPolicy.h"
#include "aurivox/tts/shared/TtsCacheDirectory.h"
#include "aurivox/tts/supertonic3/Supertonic3Error.h"
#include "platform/foundation/LocalizedDescription.h"

namespace aurivox {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view voiceStylesFolder = "voice_styles";

// The error_code overload does not throw: a path that cannot be examined reads as absent, which
// leads to a download attempt.
bool present(const fs::path& path) {
    std::error_code ignored;
    return fs::exists(path, ignored);
}

// Runs a hub download; any failure but a cancellation (also one inside a transfer error) becomes
// downloadFailed with `prefix` and the failure's text.
template <typename Download>
void downloading(const std::string& prefix, Download&& download) {
    try {
        download();
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        // Rethrows the original exception unchanged, so callers can still tell a cancellation from
        // a failed transfer.
        if (RetryPolicy::isCancellation(error)) throw;
        throw Supertonic3Error::downloadFailed(prefix + platform::foundation::localizedDescription(error));
    }
}

}  // namespace

const AppLogger& Supertonic3ResourceDownloader::logger() {
    // Built on the first call; the language makes that initialization happen once even when
    // threads arrive together.
    static const AppLogger instance(LogCategory::supertonic3ResourceDownloader);
    return instance;
}

fs::path Supertonic3ResourceDownloader::defaultCacheRoot() {
    const fs::path models = TtsCacheDirectory::ensure() / "Models";
    // A failure here is thrown outside downloading(), so it stays a file system error and does not
    // become downloadFailed.
    if (!present(models)) fs::create_directories(models);
    return models;
}

fs::path Supertonic3ResourceDownloader::cacheRoot(const std::optional<fs::path>& directory) {
    // The caller's folder is taken as it stands; only the default root is created here.
    return directory ? *directory : defaultCacheRoot();
}

fs::path Supertonic3ResourceDownloader::ensureModels(const std::optional<fs::path>& directory,
                                                     const std::optional<std::string>& veVariant,
                                                     const DownloadProgress::Handler& progressHandler,
                                                     std::stop_token stop) {
    const fs::path root = cacheRoot(directory);
    const fs::path repository = root / Repo(Repo::supertonic3).folderName();
    // The view points into the caller's string, which outlives this call, so nothing is copied.
    const std::optional<std::string_view> variant =
        veVariant ? std::optional<std::string_view>(*veVariant) : std::nullopt;

    bool complete = true;
    // One missing file settles the matter: the scan stops there and the repository download runs
    // for the whole variant, not for that file alone.
    for (const std::string& path : ModelNames::Supertonic3::requiredFiles(variant)) {
        if (!present(repository / path)) {
            complete = false;
            break;
        }
    }
    if (complete) {
        logger().info("Supertonic-3 assets found in cache at " + repository.string());
        return repository;
    }

    logger().info("Downloading Supertonic-3 CoreML assets from HuggingFace\u2026");
    downloading("", [&] {
        // This form is given the cache root, whereas the voice download below is given the
        // repository folder itself.
        ModelHub::download(Repo::supertonic3, root, variant, {}, DownloadConfig::defaultConfig(), progressHandler,
                           std::nullopt, stop);
    });
    return repository;
}

fs::path Supertonic3ResourceDownloader::downloadVoiceStyle(Supertonic3Voice voice,
                                                           const std::optional<fs::path>& directory,
                                                           const DownloadProgress::Handler& progressHandler,
                                                           std::stop_token stop) {
    const fs::path repository = cacheRoot(directory) / Repo(Repo::supertonic3).folderName();
    const std::string fileName = voice.fileName();
    // The file name already carries its folder, so M1 gives "<repository>/voice_styles/M1.json".
    const fs::path style = repository / fileName;
    const std::string raw(voice.rawValue());
    if (present(style)) {
        logger().info("Supertonic-3 voice " + raw + " found in cache");
        return style;
    }

    logger().info("Downloading Supertonic-3 voice " + raw + " from HuggingFace\u2026");
    // This form of the download lays each file at its repository path under the folder it is
    // given: the repository folder itself. Only the one voice's file is fetched.
    downloading("voice " + raw + ": ", [&] {
        // The predicate returns true for a path to leave out. It compares whole repository paths,
        // so for M1 only "voice_styles/M1.json" passes.
        ModelHub::download(
            Repo::supertonic3, voiceStylesFolder, repository, DownloadConfig::defaultConfig(), progressHandler,
            [&fileName](const std::string& path) { return path != fileName; }, std::nullopt, stop);
    });
    // A download can end without an error and still leave no file, for instance when the filter
    // matched nothing in the repository. Checking here keeps a path to a missing file from being
    // returned.
    if (!present(style)) throw Supertonic3Error::downloadFailed("voice " + raw + " missing after download");
    return style;
}

Supertonic3VoiceStyle Supertonic3ResourceDownloader::loadVoiceStyle(Supertonic3Voice voice,
                                                                    const std::optional<fs::path>& directory,
                                                                    const DownloadProgress::Handler& progressHandler,
                                                                    std::stop_token stop) {
    // The load runs outside downloading(), so its own errors for an unreadable or misshapen file
    // reach the caller unwrapped.
    return Supertonic3VoiceStyle::load(downloadVoiceStyle(voice, directory, progressHandler, std::move(stop)));
}

}  // namespace aurivox
