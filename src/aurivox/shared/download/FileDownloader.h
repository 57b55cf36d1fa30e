#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/download/DownloadConfig.h"
#include "aurivox/shared/download/DownloadProgress.h"
#include "aurivox/shared/download/RemoteFile.h"
#include "aurivox/shared/download/RetryPolicy.h"
#include "aurivox/shared/download/StreamingDownloadDelegate.h"
#include "platform/foundation/HttpRequest.h"
#include "platform/foundation/HttpResponse.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/UrlSessionConfiguration.h"

namespace aurivox {

// Brings single files of the model hub onto the disk, built for slow and broken
// connections to a large file host: the body streams into "<destination>.partial", the
// server's validator (ETag, else Last-Modified) goes to "<destination>.partial.etag" so a
// later attempt or run resumes with a range request, a watchdog cancels a stalled
// transfer, every finished file is checked (no HTML page, not empty, the listed size)
// before it is moved into place, and every attempt runs under RetryPolicy.
//
// Stateless; every operation runs on the caller's thread and stops promptly when `stop`
// fires (leaving the partial and validator files for the next time). Progress callbacks
// come from that same thread. Logs under "DownloadUtils".
class FileDownloader {
public:
    enum class Outcome {
        alreadyPresent,  // something already existed at the destination; nothing was done
        createdEmpty,    // the remote file has size 0: an empty file, no network access
        downloaded,      // fetched (or completed from an earlier partial file), checked and moved into place
    };

    using SessionConfiguration = std::optional<platform::foundation::UrlSessionConfiguration>;

    static const AppLogger& logger();

    // One file of repository `repo` (its catalogue identifier) at `revision`, to
    // `destination`: 4 attempts with a minimum back-off of 1 s (waited through
    // config.retryWait). The parent folder is made first, through
    // ModelCache::createDirectoryRobustly when `recoveringBlockedPaths`. Without
    // `configuration` the transfers use the hub session's. Throws DownloadError,
    // ModelRegistry::Error (an address that is no URL), HttpError, FileError,
    // std::filesystem::filesystem_error and CancellationError.
    static Outcome ensure(const RemoteFile& file, std::string_view repo, const std::filesystem::path& destination,
                          std::string_view revision, bool recoveringBlockedPaths, const DownloadConfig& config,
                          const SessionConfiguration& configuration, const DownloadProgress::BytesCallback& onBytes,
                          std::stop_token stop = {});

    // The attempts of one prepared request into `partialFile` (a fresh
    // "<temporary folder>/<UUID>.partial" when none is given); `expectedSize` 0 or less when
    // none is known. Returns the finished, checked partial file.
    static std::filesystem::path download(const platform::foundation::HttpRequest& request, std::string_view path,
                                          std::int64_t expectedSize,
                                          const std::optional<std::filesystem::path>& partialFile,
                                          const DownloadProgress::BytesCallback& onProgress, int maxAttempts,
                                          double minBackoff, const DownloadConfig& config,
                                          const SessionConfiguration& configuration, std::stop_token stop = {});

    // A small file's whole body, non-empty and not an HTML page, with retries; over the hub
    // session unless a configuration is given.
    static std::string fetchData(const platform::foundation::Url& url, std::string_view description, int maxAttempts,
                                 double minBackoff, const SessionConfiguration& configuration,
                                 std::stop_token stop = {}, const RetryPolicy::Wait& wait = {});

    // One HTTP transfer streamed into `to` through a StreamingDownloadDelegate: returns the
    // final response whatever its status (only a 2xx body is written: a 206 appended, any
    // other from byte 0) or throws DownloadError::stalled, the file error, the transfer's
    // error or CancellationError. Before the request is sent, a stop request makes it
    // never leave. The partial file is never deleted here.
    static platform::foundation::HttpResponse streamDownload(
        const platform::foundation::HttpRequest& request, const std::filesystem::path& to, std::int64_t resumeOffset,
        std::string_view path, std::int64_t minStallBytes, double stallWindow,
        const SessionConfiguration& configuration, const DownloadProgress::BytesCallback& onProgress,
        const StreamingDownloadDelegate::ResponseCallback& onResponse, std::stop_token stop = {});

private:
    static void validateDownloadedArtifact(const std::filesystem::path& file,
                                           const platform::foundation::HttpResponse* response, std::string_view path,
                                           std::int64_t expectedSize);
    static std::int64_t fileSize(const std::filesystem::path& file);
    static void clearPartialDownload(const std::filesystem::path& partialFile);
    static std::optional<std::string> resumeValidator(const platform::foundation::HttpResponse& response);
};

}  // namespace aurivox
