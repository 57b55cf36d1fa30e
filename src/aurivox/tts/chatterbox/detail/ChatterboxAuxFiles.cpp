/*
 * Keeps auxiliary files on disk and reloads them after a failure. ensure walks the list and
 * fetches just the files that are absent; loadRepairingOnce runs the caller's load and, if that
 * throws, deletes the listed files, has ensure fetch them again and loads a second time. No state
 * is kept between calls: what exists on disk decides what gets fetched.
 */
#include "aurivox/tts/chatterbox/detail/ChatterboxAuxFiles.h"

#include <exception>
#include <string>
#include <system_error>

#include "aurivox/ModelRegistry.h"
#include "aurivox/shared/download/AssetDownloader.h"
#include "aurivox/shared/download/DownloadError.h"
#include "aurivox/shared/download/ModelHub.h"
#include "aurivox/shared/download/RetryPolicy.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/LocalizedDescription.h"

namespace aurivox::detail::ChatterboxAuxFiles {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view revision = "main";

// A failed status query yields false instead of throwing, so a path that cannot be examined counts
// as absent.
bool present(const fs::path& path) {
    std::error_code ignored;
    return fs::exists(path, ignored);
}

// An error's text as a log line quotes it, with no credentials of an address it may hold.
std::string describe(const std::exception_ptr& error) {
    return ModelRegistry::redactingCredentials(platform::foundation::localizedDescription(error));
}

}  // namespace

void ensure(const fs::path& repoDir, const Source& source, std::span<const std::string_view> files,
            const AppLogger& logger, std::stop_token stop) {
    for (const auto file : files) {
        const fs::path destination = repoDir / file;
        if (present(destination)) continue;
        // The offline switch binds single files too, before anything is made or asked for.
        if (ModelHub::offlineMode()) {
            std::string operation = "download(";
            operation += source.folderName;
            operation += "/";
            operation += file;
            operation += ")";
            throw DownloadError::networkDisabled(std::move(operation));
        }
        // A listed name may contain subdirectories, so the parent is made for each file before the
        // write.
        fs::create_directories(destination.parent_path());
        const auto url = ModelRegistry::resolveModel(source.repositoryId, file, revision);
        std::string description(source.label);
        description += " ";
        description += file;
        const std::string body = AssetDownloader::fetchData(url, description, ModelHub::session(), logger, stop);
        platform::foundation::FileIO::writeAtomically(destination, body);
    }
}

void loadRepairingOnce(const std::function<void()>& load, const fs::path& repoDir, const Source& source,
                       std::span<const std::string_view> files, const AppLogger& logger, std::stop_token stop) {
    try {
        load();
        return;
    } catch (...) {
        const auto error = std::current_exception();
        if (ModelHub::offlineMode()) {
            logger.warning("Offline mode: aux assets failed to load and re-fetch blocked. " + describe(error));
            throw;
        }
        // A cancelled load says nothing about the files, so they stay on disk and the cancellation
        // goes on to the caller.
        if (RetryPolicy::isCancellation(error)) throw;
        logger.warning("Aux assets failed to load (" + describe(error) + "); re-fetching");
    }
    // Deleting comes first because ensure skips a path that exists; without it the same file would
    // be loaded again. An error from here on reaches the caller, as there is no third attempt.
    for (const auto file : files) {
        std::error_code ignored;
        fs::remove(repoDir / file, ignored);
    }
    ensure(repoDir, source, files, logger, stop);
    load();
}

}  // namespace aurivox::detail::ChatterboxAuxFiles
