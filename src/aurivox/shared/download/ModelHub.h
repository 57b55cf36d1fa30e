#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "aurivox/Repo.h"
#include "aurivox/shared/download/DownloadConfig.h"
#include "aurivox/shared/download/DownloadProgress.h"
#include "aurivox/shared/download/HFTreeLister.h"
#include "aurivox/shared/download/RetryPolicy.h"
#include "platform/coreml/MLComputeUnits.h"
#include "platform/coreml/MLModel.h"
#include "platform/foundation/HttpResponse.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/UrlSession.h"
#include "platform/foundation/UrlSessionConfiguration.h"

namespace aurivox {

// The speech package's static entry point for getting model files onto the machine: the
// offline switch, the shared session, the small-file fetches, the repository and sub-folder
// downloads, model loading that recovers from a broken cache, and cache clearing.
// Stateless apart from the switch, which lives in HFClient, and the logger ("DownloadUtils").
//
// Everything runs on the caller's thread (the sub-folder download adds worker threads of
// its own); `stop` cancels the listing request, transfer or retry wait that is running,
// which then throws platform::foundation::CancellationError. Progress handlers may be called
// from any thread. Two calls for the same cache folder are not coordinated.
class ModelHub {
public:
    using SessionConfiguration = std::optional<platform::foundation::UrlSessionConfiguration>;
    // Model name, as given, to the loaded model.
    using LoadedModels = std::map<std::string, std::shared_ptr<platform::coreml::MLModel>>;
    // Asked with a path from the repository root; true leaves that file or folder out.
    using ShouldSkip = std::function<bool(const std::string& path)>;

    // The process-wide offline switch (HFClient::offlineMode): while on, nothing of the model
    // hub reaches the network.
    static bool offlineMode();
    static void setOfflineMode(bool on);

    // The hub client's shared session.
    static const platform::foundation::UrlSession& session();

    // A small file into memory through the shared session (FileDownloader::fetchData): rate
    // limits, 5xx answers, HTML pages and transient network failures are retried; a 404
    // fails at once. `wait` empty: really sleeping between attempts.
    static std::string fetchFile(const platform::foundation::Url& url, std::string_view description, int maxAttempts,
                                 double minBackoff, std::stop_token stop = {}, const RetryPolicy::Wait& wait = {});

    // One GET with the hub's token rule and time-out through the shared session; body and
    // response as they come, unchecked and not retried. Refused while offline
    // (DownloadError::networkDisabled "fetchWithAuth(<url>)").
    static platform::foundation::HttpResponse fetchWithAuth(const platform::foundation::Url& url,
                                                            std::stop_token stop = {});

    // The include rule of a repository listing for a sub path (none: the repository root)
    // and one pattern per required name ("<sub path>/<name>/", or "<name>/"). Folders: only
    // those on the way to or inside a required name (with a sub path, every ordinary folder
    // under it, and only the required bundles). Files: those inside required folders and
    // the required files, plus ".json" and ".txt" files without a sub path, ".json",
    // ".model" and ".bin" files outside bundles under it. No patterns: everything (under
    // the sub path). Plain, case-sensitive text comparisons.
    static HFTreeLister::IncludeRule repoIncludeRule(std::optional<std::string> subPath,
                                                     std::vector<std::string> patterns);

    // The repository download: lists `repo` on the hub (with a sub path, from there, and the
    // root again for required plain files kept at the root), readies its cache folder
    // `to`/<folderName> for the revision (ModelCache::prepareForDownload), then ensures every
    // listed file there, one after another, by its path inside the repository (sub path
    // removed), and finally checks that every required name (ModelNames for the variant,
    // plus `additionalModelNames`) exists. Files already present are not fetched again; a
    // partial file is resumed. Listed paths that are not plain relative paths, or whose
    // destination would not lie inside the cache folder, are dropped before anything is
    // made there. Progress fills 0 ... 0.5. `configuration`: a session of its own for the
    // listings and transfers. Throws DownloadError (networkDisabled "download(<folderName>)"
    // while offline, modelNotFound for a required name still missing, and those of the
    // listing and transfers), ModelRegistry::Error, HttpError, the file system's errors and
    // CancellationError.
    static void download(Repo repo, const std::filesystem::path& to,
                         std::optional<std::string_view> variant = std::nullopt,
                         const std::set<std::string>& additionalModelNames = {},
                         const DownloadConfig& config = DownloadConfig::defaultConfig(),
                         const DownloadProgress::Handler& progressHandler = {},
                         const SessionConfiguration& configuration = std::nullopt, std::stop_token stop = {});

    // The sub-folder download: every file the hub lists under `subdirectory` (a path from
    // the repository root) that `shouldSkip` does not refuse, laid down at `to`/<its path>,
    // up to config.maxConcurrentFiles (at least 1) at a time, in listing order. The target
    // folder `to`/`subdirectory` is readied for the revision first. Progress (0 ... 1) never
    // goes down; the handler is called one report at a time and must not call back into the
    // download. The first failing transfer cancels the others, which are awaited, and its
    // error is thrown; files already in place stay. Offline: DownloadError::networkDisabled
    // "download(<folderName>/<subdirectory>)" before anything happens.
    static void download(Repo repo, std::string_view subdirectory, const std::filesystem::path& to,
                         const DownloadConfig& config, const DownloadProgress::Handler& progressHandler = {},
                         const ShouldSkip& shouldSkip = {}, const SessionConfiguration& configuration = std::nullopt,
                         std::stop_token stop = {});

    // Loads the compiled bundles `modelNames` (paths in the repository's cache folder under
    // `directory`, in this order, all with one configuration of `computeUnits`) after making
    // sure the cache holds the expected revision and every required and named file, and
    // downloading the repository when it does not. Progress: the download's (or a single 0.5
    // when none was needed), then 0.5 + 0.5 * i / n before model i, then 1.0.
    //
    // A failed attempt that a fresh download could cure deletes the cache folder once and
    // runs the whole attempt again; the caller then gets the second attempt's error, after a
    // size diagnosis in the log. Never deleted or retried: failures while offline (a cache
    // lacking files throws DownloadError::modelMissing), cancellations and transient network
    // errors (thrown on at once).
    static LoadedModels loadModels(Repo repo, const std::vector<std::string>& modelNames,
                                   const std::filesystem::path& directory,
                                   platform::coreml::MLComputeUnits computeUnits = platform::coreml::MLComputeUnits::all,
                                   std::optional<std::string_view> variant = std::nullopt,
                                   const DownloadConfig& config = DownloadConfig::defaultConfig(),
                                   const DownloadProgress::Handler& progressHandler = {}, std::stop_token stop = {});

    // After a second failed load: compares the cached files of `requiredFiles` with the sizes
    // the hub lists and logs one error line saying whether the cache is truncated or intact.
    // Silent while offline; a failed listing becomes one warning. Never throws.
    static void logLoadFailureSizeDiagnosis(Repo repo, const std::filesystem::path& directory,
                                            const std::set<std::string>& requiredFiles,
                                            std::stop_token stop = {}) noexcept;

    // The recovery of loadModels around a load step of the caller's own: `requiredFiles` must
    // be present and complete (ModelCache::incompleteFiles) at the expected revision, else
    // the repository is downloaded (a failed download is thrown unchanged, never answered by
    // purging); then `load` runs. When it fails in a way a fresh download could cure, the
    // cache folder is deleted once, downloaded again and `load` runs once more. Returns what
    // `load` returns (nothing for a step that returns void). `load` runs on the caller's
    // thread, at most twice, and is not kept.
    template <typename Load>
    static std::invoke_result_t<Load&> loadWithRecovery(Repo repo, const std::filesystem::path& directory,
                                                        const std::set<std::string>& requiredFiles,
                                                        std::optional<std::string_view> variant,
                                                        const DownloadConfig& config,
                                                        const DownloadProgress::Handler& progressHandler, Load&& load,
                                                        std::stop_token stop = {}) {
        using Result = std::invoke_result_t<Load&>;
        if constexpr (std::is_void_v<Result>) {
            runWithRecovery(repo, directory, requiredFiles, variant, config, progressHandler, load, std::move(stop));
        } else {
            std::optional<Result> result;
            runWithRecovery(
                repo, directory, requiredFiles, variant, config, progressHandler,
                [&] { result.emplace(load()); }, std::move(stop));
            return std::move(*result);
        }
    }

    // Removes `directory`/<folderName> with everything in it. Never fails, logs nothing.
    static void clearCache(Repo repo, const std::filesystem::path& directory) noexcept;
    // Removes the default models folder (Application Support/Aurivox/Models) and the synthesis
    // cache root ($XDG_CACHE_HOME/aurivox, by default ~/.cache/aurivox), ignoring failures, and
    // logs "All model caches cleared".
    static void clearAllCaches() noexcept;

private:
    static LoadedModels loadModelsOnce(Repo repo, const std::vector<std::string>& modelNames,
                                       const std::filesystem::path& directory,
                                       platform::coreml::MLComputeUnits computeUnits,
                                       std::optional<std::string_view> variant, const DownloadConfig& config,
                                       const DownloadProgress::Handler& progressHandler, std::stop_token stop);
    static void runWithRecovery(Repo repo, const std::filesystem::path& directory,
                                const std::set<std::string>& requiredFiles, std::optional<std::string_view> variant,
                                const DownloadConfig& config, const DownloadProgress::Handler& progressHandler,
                                const std::function<void()>& load, std::stop_token stop);
};

}  // namespace aurivox
