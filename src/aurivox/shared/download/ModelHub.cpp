/*
 * Brings a repository's models from the hub into a cache folder and loads them, with one more
 * attempt when the first load fails. Both loading paths check the cache, download when something
 * is missing, load, and hand a first failure to a classifier that either rethrows it or deletes
 * the cache. Both downloads list first, ready the folder next, drop destinations outside it and
 * only then fetch, one file at a time or with a group of threads. The offline switch and the
 * shared session are reached through HFClient, so nothing is kept here between calls.
 */
#include "aurivox/shared/download/ModelHub.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#include "aurivox/ModelNames.h"
#include "aurivox/ModelRegistry.h"
#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/shared/MLModelConfigurationUtils.h"
#include "aurivox/shared/SystemInfo.h"
#include "aurivox/shared/download/ConcurrentProgress.h"
#include "aurivox/shared/download/DownloadError.h"
#include "aurivox/shared/download/FileDownloader.h"
#include "aurivox/shared/download/HFClient.h"
#include "aurivox/shared/download/ModelCache.h"
#include "aurivox/shared/download/ProgressReporter.h"
#include "aurivox/shared/download/RemoteFile.h"
#include "aurivox/tts/shared/TtsCacheDirectory.h"
#include "platform/foundation/CountText.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/LocalizedDescription.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using platform::foundation::UrlSession;

const AppLogger& modelHubLogger() {
    // Worker threads log through this as well; the language guarantees that a local static is
    // initialized once even when several threads arrive together.
    static const AppLogger instance(LogCategory::modelHub);
    return instance;
}

// Judges the end of the path only, so a file inside a bundle does not count; repoIncludeRule tests
// for that case separately.
bool isBundleName(std::string_view path) { return path.ends_with(".mlmodelc") || path.ends_with(".mlpackage"); }

std::string lastComponent(std::string_view path) {
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Compares whole components: "a/../b" is caught, "a..b/c" is not. An empty path is one empty
// component and gives false.
bool hasParentComponent(std::string_view path) {
    size_t start = 0;
    while (true) {
        const size_t slash = path.find('/', start);
        const std::string_view component =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (component == "..") return true;
        if (slash == std::string_view::npos) return false;
        start = slash + 1;
    }
}

// A trailing separator shows up as an extra empty component when a path is iterated. Without this
// step "/m/" would seem to lie strictly inside "/m". The root "/" stays as it is.
fs::path withoutTrailingSeparator(fs::path path) {
    if (!path.has_filename() && path.has_parent_path()) path = path.parent_path();
    return path;
}

// Whether `destination` lies strictly inside `folder` once the symbolic links already on
// disk are followed, so that nothing a listing names can be created, deleted or moved
// outside the folder it is laid into.
bool liesInside(const fs::path& destination, const fs::path& folder) {
    std::error_code failure;
    // weakly_canonical resolves the part of a path that exists and normalizes the rest, so the
    // destination need not exist yet. If either path cannot be resolved the answer is no, and the
    // entry is dropped.
    const fs::path base = withoutTrailingSeparator(fs::weakly_canonical(folder, failure));
    if (failure) return false;
    const fs::path target = withoutTrailingSeparator(fs::weakly_canonical(destination, failure));
    if (failure) return false;
    auto t = target.begin();
    // Going by components and not by characters keeps "/m/ab" from counting as inside "/m/a".
    for (auto b = base.begin(); b != base.end(); ++b, ++t) {
        if (t == target.end() || *b != *t) return false;
    }
    // Something must be left over after the base: "/m/a/x.bin" passes for base "/m/a", while
    // "/m/a" itself does not.
    return t != target.end();
}

// ["a", "b"]
std::string bracketed(const std::vector<std::string>& names) {
    std::string out = "[";
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += ", ";
        out += "\"" + names[i] + "\"";
    }
    return out + "]";
}

std::string joined(const std::vector<std::string>& lines, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += separator;
        out += lines[i];
    }
    return out;
}

std::optional<std::string> subPathOf(Repo repo) {
    const auto sub = repo.subPath();
    return sub ? std::optional<std::string>(std::string(*sub)) : std::nullopt;
}

// The cache checks and the downloads both take the revision from here, so the marker a download
// writes is the one a later check looks for.
std::string expectedRevision(Repo repo) { return ModelRegistry::mapRevision(repo.remotePath(), repo.revision()); }

// The first failure of a load: thrown on while offline, for a cancellation and for a
// transient network error (the cache stays for a later resume); any other failure could
// be a broken cache, which is deleted so that the second attempt downloads it afresh.
void classifyFirstFailure(const std::exception_ptr& error, const fs::path& cacheFolder) {
    // Returning normally is the signal to try again; the three cases below that must not cost the
    // cache leave by rethrowing.
    const std::string description = platform::foundation::localizedDescription(error);
    // Offline, a deleted cache could not be fetched again, so this is settled before the kind of
    // error matters.
    if (HFClient::offlineMode()) {
        modelHubLogger().warning("Offline mode: load failed and re-download blocked. " + description);
        std::rethrow_exception(error);
    }
    if (RetryPolicy::isCancellation(error)) {
        modelHubLogger().info("Load cancelled; preserving model cache. " + description);
        std::rethrow_exception(error);
    }
    if (RetryPolicy::isRetryable(error)) {
        modelHubLogger().warning("Load failed with transient network error; preserving model cache for resume. " +
                         description);
        std::rethrow_exception(error);
    }
    modelHubLogger().warning("First load failed: " + description);
    modelHubLogger().info("Deleting cache and re-downloading\u2026");
    // Never throws, so the second attempt goes ahead even when the deletion fails, and then works
    // with whatever is left.
    ModelCache::purgeCorruptedCache(cacheFolder);
}

// Pairs a listed file with its place on disk, so that filtering drops both together and the
// indexes used for progress stay aligned.
struct Entry {
    RemoteFile file;
    fs::path destination;
};

// Keeps the listed entries whose destination lies inside `folder`; the rest are logged and
// dropped before anything is made for them.
std::vector<Entry> containedEntries(std::vector<Entry> entries, const fs::path& folder) {
    std::vector<Entry> kept;
    kept.reserve(entries.size());
    for (auto& entry : entries) {
        if (liesInside(entry.destination, folder)) {
            kept.push_back(std::move(entry));
        } else {
            modelHubLogger().warning("Skipping listed path outside " + folder.string() + ": " + entry.file.path);
        }
    }
    return kept;
}

std::int64_t totalBytesOf(const std::vector<Entry>& entries) {
    std::int64_t total = 0;
    // Unknown sizes are listed as -1 and count as 0; otherwise each would take a byte off the
    // total.
    for (const auto& entry : entries) total += std::max<std::int64_t>(entry.file.size, 0);
    return total;
}

}  // namespace

bool ModelHub::offlineMode() { return HFClient::offlineMode(); }

void ModelHub::setOfflineMode(bool on) { HFClient::setOfflineMode(on); }

const UrlSession& ModelHub::session() { return HFClient::session(); }

std::string ModelHub::fetchFile(const platform::foundation::Url& url, std::string_view description, int maxAttempts,
                                double minBackoff, std::stop_token stop, const RetryPolicy::Wait& wait) {
    return FileDownloader::fetchData(url, description, maxAttempts, minBackoff, std::nullopt, std::move(stop), wait);
}

platform::foundation::HttpResponse ModelHub::fetchWithAuth(const platform::foundation::Url& url, std::stop_token stop) {
    const std::string operation = "fetchWithAuth(" + url.absoluteString() + ")";
    if (offlineMode()) throw DownloadError::networkDisabled(operation);
    // The response is handed back without a look at its status; judging it is up to the caller.
    return HFClient::session().data(HFClient::request(url), std::move(stop));
}

HFTreeLister::IncludeRule ModelHub::repoIncludeRule(std::optional<std::string> subPath,
                                                    std::vector<std::string> patterns) {
    // Both arguments are moved into the closure, so the rule stays valid after this call returns.
    // The patterns are expected to end in "/", as download builds them.
    return [subPath = std::move(subPath), patterns = std::move(patterns)](const std::string& path, bool isFolder) {
        // True for a bundle folder itself and for anything below one.
        const bool bundlePath = isBundleName(path) || path.find(".mlmodelc/") != std::string::npos ||
                                path.find(".mlpackage/") != std::string::npos;
        // The added slash makes comparisons stop at component borders: "v1/Enc/" does not match
        // the pattern "v1/Encoder/".
        const std::string withSlash = path + "/";
        const auto related = [&] {
            return std::any_of(patterns.begin(), patterns.end(), [&](const std::string& pattern) {
                // Works in both directions. For the pattern "v1/Enc.mlmodelc/", the folder
                // "v1/Enc.mlmodelc/weights" lies below it, and "v1" lies on the way to it; a walk
                // needs both.
                return withSlash.starts_with(pattern) || pattern.starts_with(withSlash);
            });
        };
        const auto prefixOfPath = [&] {
            // Uses the path without an added slash, so only items inside a pattern's folder match,
            // not an item that bears the pattern's own name.
            return std::any_of(patterns.begin(), patterns.end(),
                               [&](const std::string& pattern) { return path.starts_with(pattern); });
        };
        const bool underSubPath = subPath && path.starts_with(*subPath + "/");

        if (isFolder) {
            if (!subPath) return patterns.empty() || related();
            // Keeps the walk out of bundles under the sub path that nobody asked for; ordinary
            // folders there are entered regardless of the patterns.
            if (bundlePath && !patterns.empty()) return related();
            return path == *subPath || underSubPath || related();
        }
        if (!subPath) {
            if (patterns.empty()) return true;
            // A required plain file such as "vocab.dat" has become the pattern "vocab.dat/", which
            // no file path starts with, so it is matched by equality after adding the slash.
            const bool required = prefixOfPath() || std::any_of(patterns.begin(), patterns.end(),
                                                                [&](const std::string& p) { return p == withSlash; });
            return required || path.ends_with(".json") || path.ends_with(".txt");
        }
        const bool matched = patterns.empty() || prefixOfPath();
        // Decided before the extensions are considered. With sub path "v1", "v1/vocab.json" is
        // taken in any case, but "v1/Enc.mlmodelc/metadata.json" only when that bundle matches a
        // pattern or there are no patterns.
        if (bundlePath) return underSubPath && matched;
        return underSubPath &&
               (matched || path.ends_with(".json") || path.ends_with(".model") || path.ends_with(".bin"));
    };
}

void ModelHub::download(Repo repo, const fs::path& to, std::optional<std::string_view> variant,
                        const std::set<std::string>& additionalModelNames, const DownloadConfig& config,
                        const DownloadProgress::Handler& progressHandler, const SessionConfiguration& configuration,
                        std::stop_token stop) {
    const std::string folderName = repo.folderName();
    if (offlineMode()) throw DownloadError::networkDisabled("download(" + folderName + ")");
    modelHubLogger().info("Downloading " + folderName + " from HuggingFace...");

    // A session of the caller's configuration keeps nothing beyond a call, so letting it go
    // at the end of this one is all its invalidation takes.
    std::optional<UrlSession> own;
    // The reference may point into the optional above, and the fetch operation below holds on to
    // it, so that optional has to outlive the listings.
    const UrlSession& listingSession = configuration ? own.emplace(*configuration) : HFClient::session();

    const fs::path repoFolder = to / folderName;
    const std::string remotePath = repo.remotePath();
    const std::string revision = expectedRevision(repo);
    std::set<std::string> required = ModelNames::getRequiredModelNames(repo, variant);
    required.insert(additionalModelNames.begin(), additionalModelNames.end());
    const std::optional<std::string> subPath = subPathOf(repo);
    std::vector<std::string> patterns;
    // With sub path "v1" the name "Enc.mlmodelc" becomes "v1/Enc.mlmodelc/". The rule depends on
    // the closing slash to tell "Enc" from "Encoder".
    for (const auto& name : required) patterns.push_back((subPath ? *subPath + "/" : std::string()) + name + "/");

    if (progressHandler) progressHandler(DownloadProgress{0, DownloadPhase::listing()});

    const HFTreeLister::Fetch fetch = HFTreeLister::fetch(listingSession, stop);
    std::vector<RemoteFile> listed = HFTreeLister::listTree(remotePath, revision, subPath.value_or(""),
                                                            repoIncludeRule(subPath, patterns), fetch);

    // Plain files that the hub keeps at the repository root rather than under the sub path.
    if (subPath) {
        std::set<std::string> found;
        // Only last components are compared, so a required file counts as found in whichever
        // folder of the listing it appeared.
        for (const auto& file : listed) found.insert(lastComponent(file.path));
        std::set<std::string> missing;
        for (const auto& name : required) {
            if (!isBundleName(name) && !found.contains(lastComponent(name))) missing.insert(name);
        }
        if (!missing.empty()) {
            const auto atRoot = [&missing](const std::string& path, bool isFolder) {
                // Refusing every folder keeps this second listing at the root level, without a
                // descent into the whole repository.
                return !isFolder && missing.contains(lastComponent(path));
            };
            auto rootFiles = HFTreeLister::listTree(remotePath, revision, "", atRoot, fetch);
            listed.insert(listed.end(), rootFiles.begin(), rootFiles.end());
        }
    }

    // The listings come first, so a failed listing never touches the cache.
    ModelCache::prepareForDownload(repoFolder, revision);

    std::vector<Entry> entries;
    for (auto& file : listed) {
        std::string local = file.path;
        // Files under the sub path lose that prefix, while those from the root listing keep their
        // path; both end up side by side in the repository folder.
        if (subPath && local.starts_with(*subPath + "/")) local.erase(0, subPath->size() + 1);
        if (hasParentComponent(local)) continue;
        entries.push_back({std::move(file), repoFolder / local});
    }
    // Has to follow the preparation of the folder: the check follows links present on disk, and a
    // wipe may just have changed what is there.
    entries = containedEntries(std::move(entries), repoFolder);
    // Counted after both filters, so the progress reports and the closing log line refer to files
    // that are really processed.
    const int n = static_cast<int>(entries.size());
    modelHubLogger().info("Found " + std::to_string(n) + " files to download");

    const std::int64_t totalBytes = totalBytesOf(entries);
    std::int64_t completedBytes = 0;
    // The 0.5 pairs with loadModelsOnce, which starts its own reports at 0.5.
    const ProgressReporter reporter{progressHandler, 0.5};
    for (int i = 0; i < n; ++i) {
        const Entry& entry = entries[static_cast<size_t>(i)];
        const auto onBytes = reporter.liveBytesCallback(completedBytes, totalBytes, i, n);
        const auto outcome = FileDownloader::ensure(entry.file, remotePath, entry.destination, revision, true, config,
                                                    configuration, onBytes, stop);
        switch (outcome) {
            case FileDownloader::Outcome::alreadyPresent:
                // Bytes already on disk still count as done, since the total includes them; no
                // report is sent for them here.
                completedBytes += std::max<std::int64_t>(entry.file.size, 0);
                break;
            case FileDownloader::Outcome::createdEmpty: break;
            case FileDownloader::Outcome::downloaded:
                completedBytes += std::max<std::int64_t>(entry.file.size, 0);
                // Logs each tenth file and the last one: with 23 downloaded files, after 10, 20
                // and 23.
                if ((i + 1) % 10 == 0 || i + 1 == n)
                    modelHubLogger().info("Downloaded " + std::to_string(i + 1) + "/" + std::to_string(n) + " files");
                reporter.reportDownload(completedBytes, totalBytes, i + 1, n);
                break;
        }
    }

    // A required name that the listing did not contain causes no error until here, where its
    // absence on disk does. Presence is all that is tested.
    ModelCache::verifyModelsPresent(repoFolder, required);
    modelHubLogger().info("Downloaded all required models for " + folderName);
}

void ModelHub::download(Repo repo, std::string_view subdirectory, const fs::path& to, const DownloadConfig& config,
                        const DownloadProgress::Handler& progressHandler, const ShouldSkip& shouldSkip,
                        const SessionConfiguration& configuration, std::stop_token stop) {
    const std::string folderName = repo.folderName();
    const std::string sub(subdirectory);
    if (offlineMode()) throw DownloadError::networkDisabled("download(" + folderName + "/" + sub + ")");

    std::optional<UrlSession> own;
    const UrlSession& listingSession = configuration ? own.emplace(*configuration) : HFClient::session();
    if (progressHandler) progressHandler(DownloadProgress{0, DownloadPhase::listing()});

    const std::string remotePath = repo.remotePath();
    const std::string revision = expectedRevision(repo);
    // Folders go through the same test as files, so a skipped folder takes everything below it
    // along and its pages are never requested.
    const auto include = [&shouldSkip](const std::string& path, bool) { return !(shouldSkip && shouldSkip(path)); };
    std::vector<RemoteFile> listed =
        HFTreeLister::listTree(remotePath, revision, sub, include, HFTreeLister::fetch(listingSession, stop));

    const fs::path target = to / sub;
    std::vector<Entry> entries;
    for (auto& file : listed) {
        if (hasParentComponent(file.path)) continue;
        // Listed paths already begin with the subdirectory, so they are joined to the outer
        // folder: "v1/a.bin" goes to "v1/a.bin" under it. The destination is built first because
        // the next line moves the file away.
        fs::path destination = to / file.path;
        entries.push_back({std::move(file), std::move(destination)});
    }
    // Comes after the listing, so a listing that fails leaves the existing files alone, and before
    // the containment check, which looks at the disk.
    ModelCache::prepareForDownload(target, revision);
    entries = containedEntries(std::move(entries), target);

    const int n = static_cast<int>(entries.size());
    modelHubLogger().info("Found " + std::to_string(n) + " files in " + sub);
    const std::int64_t totalBytes = totalBytesOf(entries);
    const ProgressReporter reporter{progressHandler, 1.0};
    reporter.reportDownload(0, totalBytes, 0, n);
    ConcurrentProgress progress(reporter, totalBytes, n);

    // A limit below 1 is raised to 1. For 20 files and a limit of 4 the width is 4, for 3 files
    // and a limit of 8 it is 3, and with no files nothing is started.
    const int width = n == 0 ? 0 : std::min(n, std::max(config.maxConcurrentFiles, 1));

    // The group: each child reports its end here; the first failure stops the others.
    std::mutex mutex;
    std::condition_variable ended;
    // Guarded by the mutex. Each started worker adds exactly one item, a null pointer for success.
    std::deque<std::exception_ptr> results;
    std::stop_source group;
    // The caller's cancellation and a first failure both act through the group, so children watch
    // a single token. If the caller has already cancelled, the callback runs at once.
    const std::stop_callback forwardCancellation(stop, [&group] { group.request_stop(); });

    // Runs on the worker threads. The entries are only read, and no two children share an index.
    const auto child = [&](int i) {
        const Entry& entry = entries[static_cast<size_t>(i)];
        const auto onBytes =
            entry.file.size > 0 && progressHandler ? progress.liveBytesCallback(i) : DownloadProgress::BytesCallback{};
        const auto outcome = FileDownloader::ensure(entry.file, remotePath, entry.destination, revision, false, config,
                                                    configuration, onBytes, group.get_token());
        // Files finish in any order, so the count for the log comes from the shared progress and
        // not from the index.
        const int completed = progress.fileCompleted(i, entry.file.size);
        if (outcome != FileDownloader::Outcome::alreadyPresent && (completed % 5 == 0 || completed == n)) {
            modelHubLogger().info("Downloaded " + std::to_string(completed) + "/" + std::to_string(n) + " " + sub +
                          " files");
        }
    };

    // Declared last, so every worker is joined before what it refers to goes away.
    std::vector<std::jthread> workers;
    // One thread per file is added over time; reserving up front means the vector never has to
    // move running threads in order to grow.
    workers.reserve(static_cast<size_t>(n));
    // This counter, the failure below and the index of the next entry are touched by the calling
    // thread alone and need no lock.
    int running = 0;
    std::exception_ptr failure;
    // Starts the child of entry i; without a thread for it, the running children are
    // stopped (and awaited below) and the call fails.
    const auto start = [&](int i) {
        if (failure) return;
        try {
            // The index is captured by value because the caller's copy moves on; everything else
            // is shared by reference and lives until the join.
            workers.emplace_back([&, i] {
                std::exception_ptr error;
                try {
                    child(i);
                } catch (...) {
                    // An exception that left the thread's function would end the program, so it
                    // travels to the calling thread as a result.
                    error = std::current_exception();
                }
                {
                    std::lock_guard lock(mutex);
                    results.push_back(error);
                }
                ended.notify_one();
            });
            // Counted only once the thread exists. Counting a failed start would leave the loop
            // below waiting for a result that never comes.
            ++running;
        } catch (...) {
            failure = std::current_exception();
            group.request_stop();
        }
    };

    int next = 0;
    for (; next < width; ++next) start(next);
    // Holds the number of started children whose result has not been taken. After a failure the
    // loop still runs down to zero, so no child is left working when the call returns.
    while (running > 0) {
        std::exception_ptr result;
        {
            std::unique_lock lock(mutex);
            // The predicate covers results queued before the wait began, as well as wake-ups
            // without a result.
            ended.wait(lock, [&] { return !results.empty(); });
            result = results.front();
            results.pop_front();
        }
        --running;
        if (result) {
            // The first failure wins; what the cancelled children throw meanwhile is not reported.
            if (!failure) {
                failure = result;
                group.request_stop();
            }
            continue;
        }
        // Each success makes room for one more, so at most the chosen width runs at once. With 5
        // files and width 2, entries 0 and 1 start together, and 2, 3 and 4 follow as others end.
        if (!failure && next < n) start(next++);
    }
    for (auto& worker : workers) worker.join();
    // Thrown on the caller's thread once every worker has been joined; files that were finished
    // before the failure stay on disk.
    if (failure) std::rethrow_exception(failure);

    modelHubLogger().info("Downloaded " + sub + " from " + folderName);
}

ModelHub::LoadedModels ModelHub::loadModelsOnce(Repo repo, const std::vector<std::string>& modelNames,
                                                const fs::path& directory,
                                                platform::coreml::MLComputeUnits computeUnits,
                                                std::optional<std::string_view> variant, const DownloadConfig& config,
                                                const DownloadProgress::Handler& progressHandler,
                                                std::stop_token stop) {
    SystemInfo::logOnce(modelHubLogger());
    fs::create_directories(directory);

    const std::string folderName = repo.folderName();
    const fs::path cacheFolder = directory / folderName;
    const std::set<std::string> standard = ModelNames::getRequiredModelNames(repo, variant);
    std::set<std::string> additional;
    for (const auto& name : modelNames) {
        // Names beyond the repository's standard set are kept apart because the download works out
        // the standard ones itself and needs only the extras.
        if (!standard.contains(name)) additional.insert(name);
    }
    std::set<std::string> all = standard;
    all.insert(modelNames.begin(), modelNames.end());

    // Under another revision, files of the right name have the wrong content, so every name counts
    // as missing. The download then wipes the folder before filling it.
    const std::vector<std::string> missing = ModelCache::isRevisionCurrent(cacheFolder, expectedRevision(repo))
                                                 ? ModelCache::missingModels(cacheFolder, all)
                                                 : std::vector<std::string>(all.begin(), all.end());
    if (!missing.empty()) {
        if (offlineMode()) {
            modelHubLogger().error("Offline mode: required models missing at " + cacheFolder.string() + ": " +
                           bracketed(missing));
            throw DownloadError::modelMissing(folderName, missing);
        }
        modelHubLogger().info("Models not found in cache at " + cacheFolder.string());
        download(repo, directory, variant, additional, config, progressHandler, std::nullopt, stop);
    } else {
        modelHubLogger().info("Found " + folderName + " locally, no download needed");
        // Puts a cached start at the same point of the scale that follows a download, so that
        // loading runs from 0.5 in both cases.
        if (progressHandler) progressHandler(DownloadProgress{0.5, DownloadPhase::downloading(0, 0)});
    }

    const auto configuration = MLModelConfigurationUtils::defaultConfiguration(computeUnits);
    LoadedModels models;
    const size_t n = modelNames.size();
    // Only the names asked for are loaded, in the caller's order; the remaining required models
    // merely have to be present.
    for (size_t i = 0; i < n; ++i) {
        const std::string& name = modelNames[i];
        const fs::path location = cacheFolder / name;
        // Checked ahead of the load so that a damaged bundle fails with an error that names it. In
        // loadModels that failure can lead to a fresh download.
        ModelCache::validateCompiledModelLayout(location, name);
        if (progressHandler) {
            // With four models the reports are 0.5, 0.625, 0.75 and 0.875, and 1.0 follows after
            // the loop. Inside the loop the divisor cannot be zero.
            progressHandler(DownloadProgress{0.5 + 0.5 * static_cast<double>(i) / static_cast<double>(n),
                                             DownloadPhase::compiling(name)});
        }
        // A monotonic clock, so a change of the system time during a load does not distort the
        // measured duration.
        const auto started = std::chrono::steady_clock::now();
        auto model = platform::coreml::MLModel::load(location, configuration);
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - started;
        models[name] = std::move(model);
        char milliseconds[64];
        std::snprintf(milliseconds, sizeof milliseconds, "%.2f", elapsed.count());
        modelHubLogger().info("Compiled model " + name + " in " + milliseconds + " ms :: " + SystemInfo::summary());
    }
    if (progressHandler) progressHandler(DownloadProgress{1.0, DownloadPhase::compiling("")});
    return models;
}

ModelHub::LoadedModels ModelHub::loadModels(Repo repo, const std::vector<std::string>& modelNames,
                                            const fs::path& directory, platform::coreml::MLComputeUnits computeUnits,
                                            std::optional<std::string_view> variant, const DownloadConfig& config,
                                            const DownloadProgress::Handler& progressHandler, std::stop_token stop) {
    SystemInfo::logOnce(modelHubLogger());
    std::exception_ptr first;
    // The first attempt covers the download as well as the load, so failures of either kind reach
    // the classifier.
    try {
        return loadModelsOnce(repo, modelNames, directory, computeUnits, variant, config, progressHandler, stop);
    } catch (...) {
        first = std::current_exception();
    }
    // Comes back only after the cache was given up for deletion; in the other cases it throws and
    // there is no second attempt.
    classifyFirstFailure(first, directory / repo.folderName());

    try {
        return loadModelsOnce(repo, modelNames, directory, computeUnits, variant, config, progressHandler, stop);
    } catch (...) {
        // A cancelled attempt says nothing about the files, so it goes straight to the caller
        // without a diagnosis.
        if (RetryPolicy::isCancellation(std::current_exception())) throw;
        std::set<std::string> required = ModelNames::getRequiredModelNames(repo, variant);
        required.insert(modelNames.begin(), modelNames.end());
        // Cannot throw, so the statement after it still passes on the failure of the second load.
        logLoadFailureSizeDiagnosis(repo, directory, required, stop);
        throw;
    }
}

void ModelHub::runWithRecovery(Repo repo, const fs::path& directory, const std::set<std::string>& requiredFiles,
                               std::optional<std::string_view> variant, const DownloadConfig& config,
                               const DownloadProgress::Handler& progressHandler, const std::function<void()>& load,
                               std::stop_token stop) {
    SystemInfo::logOnce(modelHubLogger());
    const std::string folderName = repo.folderName();
    const fs::path cacheFolder = directory / folderName;
    const std::string revision = expectedRevision(repo);
    const std::set<std::string> standard = ModelNames::getRequiredModelNames(repo, variant);
    std::set<std::string> additional;
    for (const auto& name : requiredFiles) {
        if (!standard.contains(name)) additional.insert(name);
    }

    // The cache check and, when it finds files missing, the download; a failed download
    // reaches the caller unchanged.
    const auto makeAvailable = [&] {
        const std::vector<std::string> missing =
            ModelCache::isRevisionCurrent(cacheFolder, revision)
                ? ModelCache::incompleteFiles(cacheFolder, requiredFiles)
                : std::vector<std::string>(requiredFiles.begin(), requiredFiles.end());
        if (missing.empty()) {
            modelHubLogger().info("Found " + folderName + " locally, no download needed");
            return;
        }
        if (offlineMode()) {
            modelHubLogger().error("Offline mode: required models missing or incomplete at " + cacheFolder.string() + ": " +
                           bracketed(missing));
            throw DownloadError::modelMissing(folderName, missing);
        }
        modelHubLogger().info("Models missing or incomplete in cache at " + cacheFolder.string() + ": " + bracketed(missing));
        download(repo, directory, variant, additional, config, progressHandler, std::nullopt, stop);
    };

    // Stands outside the try block, unlike the download in loadModels. A failure here therefore
    // deletes nothing and is not followed by a second attempt.
    makeAvailable();
    std::exception_ptr first;
    try {
        load();
        return;
    } catch (...) {
        first = std::current_exception();
    }
    classifyFirstFailure(first, cacheFolder);

    // The check is repeated because the cache has just been deleted, which normally makes it
    // download everything. If the offline switch was turned on meanwhile, it throws modelMissing.
    makeAvailable();
    try {
        load();
    } catch (...) {
        if (RetryPolicy::isCancellation(std::current_exception())) throw;
        logLoadFailureSizeDiagnosis(repo, directory, requiredFiles, stop);
        throw;
    }
}

void ModelHub::logLoadFailureSizeDiagnosis(Repo repo, const fs::path& directory,
                                           const std::set<std::string>& requiredFiles, std::stop_token stop) noexcept {
    try {
        // The diagnosis needs a fresh listing, so offline there is nothing to compare with.
        if (offlineMode()) return;
        const std::string folderName = repo.folderName();
        const fs::path cacheFolder = directory / folderName;
        const std::string revision = expectedRevision(repo);
        const std::optional<std::string> subPath = subPathOf(repo);

        std::vector<std::string> wanted;
        // Listed paths count from the repository root while required names count from the cache
        // folder, so the sub path is put in front.
        for (const auto& name : requiredFiles) wanted.push_back(subPath ? *subPath + "/" + name : name);
        const auto include = [&wanted](const std::string& path, bool isFolder) {
            return std::any_of(wanted.begin(), wanted.end(), [&](const std::string& w) {
                // Accepts a wanted item, everything below it, and the folders leading to it. If
                // "v1/a/Enc.mlmodelc" is wanted, folder "v1/a" is entered and "v1/b" is not.
                if (path == w || path.starts_with(w + "/")) return true;
                return isFolder && w.starts_with(path + "/");
            });
        };

        std::vector<RemoteFile> listed;
        // Has its own handler so that a failed listing is logged as a missing diagnosis and does
        // not hide the load failure being looked into.
        try {
            listed = HFTreeLister::listTree(repo.remotePath(), revision, subPath.value_or(""), include,
                                            HFTreeLister::fetch(HFClient::session(), stop));
        } catch (...) {
            modelHubLogger().warning("Load-failure size diagnosis unavailable: " +
                             platform::foundation::localizedDescription(std::current_exception()));
            return;
        }

        // Takes the same sub path as the download did, so each listed file is compared with the
        // copy at its local place.
        const auto undersized = ModelCache::undersizedFiles(listed, cacheFolder, subPath);
        if (!undersized.empty()) {
            const bool one = undersized.size() == 1;
            modelHubLogger().error("Load still failing and " +
                           platform::foundation::countText(static_cast<std::int64_t>(undersized.size()),
                                                           folderName + " file", folderName + " files") +
                           (one ? " is smaller than its published HuggingFace size"
                                : " are smaller than their published HuggingFace sizes") +
                           " \u2014 the cache is truncated; clear it (ModelHub.clearCache) and re-download: " +
                           joined(undersized, ", "));
        } else {
            modelHubLogger().error("Load still failing but all " + std::to_string(listed.size()) + " required " +
                           folderName +
                           " files match their published HuggingFace sizes \u2014 the download is intact and "
                           "re-downloading cannot fix this. The model likely cannot run on this hardware/OS; try a "
                           "different precision or variant.");
        }
    } catch (...) {
        // A diagnosis never fails its caller.
    }
}

void ModelHub::clearCache(Repo repo, const fs::path& directory) noexcept {
    try {
        std::error_code ignored;
        // The revision marker goes with the folder, so the next check treats the repository as not
        // yet filled. A failed deletion is ignored by way of the error code.
        fs::remove_all(directory / repo.folderName(), ignored);
    } catch (...) {
    }
}

void ModelHub::clearAllCaches() noexcept {
    try {
        std::error_code ignored;
        // Covers the folder under application support only; a cache that a caller placed in a
        // directory elsewhere is not touched. The text-to-speech cache has its own root and is
        // removed next, even if this step fails.
        fs::remove_all(platform::foundation::Folders::applicationSupport() / "Aurivox" / "Models", ignored);
        fs::remove_all(TtsCacheDirectory::root(), ignored);
        modelHubLogger().info("All model caches cleared");
    } catch (...) {
    }
}

}  // namespace aurivox
