/*
 * Fetches single files over HTTP into a partial file and hands them over only after they pass the
 * checks. ensure settles the cases that need no network, builds the address and calls download,
 * which gives RetryPolicy one attempt function. An attempt decides from the partial file and its
 * stored validator whether to resume, streams the body through streamDownload and checks the
 * result. Those two files on disk carry the resume state between attempts and runs, so they must
 * describe the same version of the remote file. fetchData is a separate path for small bodies held
 * in memory.
 */
#include "aurivox/shared/download/FileDownloader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <system_error>

#include "aurivox/ModelRegistry.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/shared/download/DownloadError.h"
#include "aurivox/shared/download/HFClient.h"
#include "aurivox/shared/download/ModelCache.h"
#include "platform/foundation/CancellationError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UrlSession.h"
#include "platform/foundation/Uuid.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using platform::foundation::HttpRequest;
using platform::foundation::HttpResponse;
using platform::foundation::NSError;
using platform::foundation::Text;
using platform::foundation::Url;
using platform::foundation::UrlSession;

constexpr int ensureAttempts = 4;
constexpr double ensureMinBackoff = 1.0;
// Matches the 512 bytes that HFClient::looksLikeHTML examines, so reading more of the file would
// not change its verdict.
constexpr size_t fileDownloaderSniffLength = 512;

// Appends rather than replaces: "a.bin" becomes "a.bin.partial" and then "a.bin.partial.etag".
// Replacing the extension would make "a.bin" and "a.json" share one partial file.
fs::path appendingExtension(const fs::path& file, const std::string& extension) {
    return fs::path(file.string() + "." + extension);
}

void removeIgnoringFailures(const fs::path& file) {
    std::error_code ignored;
    fs::remove(file, ignored);
}

// Leaves exactly one header of this name, whatever the case of earlier ones: an existing "range"
// is erased before "Range" is added.
void setHeader(HttpRequest& request, std::string name, std::string value) {
    const auto sameName = [&name](const platform::foundation::HttpHeader& header) {
        return std::equal(header.name.begin(), header.name.end(), name.begin(), name.end(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
    };
    std::erase_if(request.headers, sameName);
    request.headers.push_back({std::move(name), std::move(value)});
}

std::chrono::milliseconds millisecondsOf(double seconds) {
    // The negated test also catches NaN, which would pass a check for seconds <= 0.
    if (!(seconds > 0)) return std::chrono::milliseconds(1);
    // The cap keeps the cast in range: 1e9 s is 1e12 ms, which fits a long long. Rounding up keeps
    // a tiny positive wait from becoming 0, so 0.0004 s gives 1 ms.
    const double capped = std::min(seconds, 1e9);
    return std::chrono::milliseconds(static_cast<long long>(std::ceil(capped * 1000)));
}

// The validator file's text, trimmed; none when it is missing, unreadable or not UTF-8.
std::optional<std::string> storedValidator(const fs::path& file) {
    try {
        const auto text = platform::foundation::FileIO::readIfExists(file);
        if (!text || !Text::isValidUtf8(*text)) return std::nullopt;
        // A file holding only white space yields an empty string, not none; download handles the
        // two cases separately.
        return Text::trimmed(*text);
    } catch (...) {
        return std::nullopt;
    }
}

// The returned reference points either to the shared hub session or into own, so the caller must
// keep own alive for as long as it uses the session.
const UrlSession& sessionFor(const FileDownloader::SessionConfiguration& configuration,
                             std::optional<UrlSession>& own) {
    if (!configuration) return HFClient::session();
    own.emplace(*configuration);
    return *own;
}

// The error of a 429 or 503, with the server's wait when it named one.
[[noreturn]] void throwRateLimited(const HttpResponse& response, const std::string& doing) {
    DownloadError error = DownloadError::rateLimited(
        response.status, "Rate limited while " + doing + " (HTTP " + std::to_string(response.status) + ")");
    // The hint wraps the same DownloadError together with the delay in seconds, so the cause is
    // kept. Without a readable Retry-After the plain error is thrown.
    if (const auto delay = HFClient::retryAfter(response))
        throw RetryPolicy::RetryAfterHint(std::make_exception_ptr(error), *delay);
    throw error;
}

// Returns the whole lower-cased type for use in the error message, or an empty string when the
// header is missing or names something else. It searches for a substring because parameters may
// follow, as in "Text/HTML; charset=utf-8".
std::string contentTypeIfHTML(const HttpResponse& response) {
    const auto type = response.header("Content-Type");
    if (!type) return "";
    const std::string lowered = Text::lowercased(*type);
    return lowered.find("text/html") == std::string::npos ? "" : lowered;
}

}  // namespace

const AppLogger& FileDownloader::logger() {
    static const AppLogger instance(LogCategory::fileDownloader);
    return instance;
}

FileDownloader::Outcome FileDownloader::ensure(const RemoteFile& file, std::string_view repo,
                                               const fs::path& destination, std::string_view revision,
                                               bool recoveringBlockedPaths, const DownloadConfig& config,
                                               const SessionConfiguration& configuration,
                                               const DownloadProgress::BytesCallback& onBytes, std::stop_token stop) {
    // Existence alone decides here. A downloaded body gets this name only through the rename at
    // the end, so an interrupted transfer does not count as present.
    if (fs::exists(destination)) return Outcome::alreadyPresent;

    const fs::path parent = destination.parent_path();
    if (!parent.empty()) {
        if (recoveringBlockedPaths)
            ModelCache::createDirectoryRobustly(parent);
        else
            fs::create_directories(parent);
    }

    if (file.size == 0) {
        std::ofstream(destination, std::ios::binary | std::ios::trunc);  // its outcome is not looked at
        return Outcome::createdEmpty;
    }

    // Only the file path goes through percentEncodePath; the revision is inserted as given, so the
    // caller must pass one that can stand in a URL.
    const std::string text = ModelRegistry::baseURL() + "/" + ModelRegistry::mapRepoPath(repo) + "/resolve/" +
                             std::string(revision) + "/" + Url::percentEncodePath(file.path);
    const auto url = Url::fromString(text);
    if (!url) throw ModelRegistry::Error::invalidURL(text);

    HttpRequest request = HFClient::request(*url);
    request.timeout = millisecondsOf(config.timeout);

    // The partial file sits beside the destination, which keeps the final rename within one
    // folder. The fixed name is what lets a later run find the bytes again.
    const fs::path partial = appendingExtension(destination, "partial");
    const fs::path finished = download(request, file.path, file.size, partial, onBytes, ensureAttempts,
                                       ensureMinBackoff, config, configuration, stop);

    // Looking at the link itself also finds a symbolic link whose target is missing, which the
    // check at the top reports as absent. Anything that appeared during the transfer is cleared as
    // well, including a folder, which would make the rename fail.
    if (fs::exists(fs::symlink_status(destination))) {
        std::error_code ignored;
        fs::remove_all(destination, ignored);
    }
    // Comes last, after download has checked the file, so readers of the destination never see a
    // half-written body.
    fs::rename(finished, destination);
    return Outcome::downloaded;
}

fs::path FileDownloader::download(const HttpRequest& request, std::string_view path, std::int64_t expectedSize,
                                  const std::optional<fs::path>& partialFile,
                                  const DownloadProgress::BytesCallback& onProgress, int maxAttempts, double minBackoff,
                                  const DownloadConfig& config, const SessionConfiguration& configuration,
                                  std::stop_token stop) {
    // A random name cannot be found again by a later call, so without a given partial file
    // resuming works only between the attempts of this call.
    const fs::path partial = partialFile ? *partialFile
                                         : platform::foundation::Folders::temporary() /
                                               (platform::foundation::Uuid::random().string() + ".partial");
    const fs::path validatorFile = appendingExtension(partial, "etag");
    const std::string label(path);

    // Each attempt reads the disk afresh instead of remembering offsets, so bytes saved by a
    // failed attempt or an earlier run are treated alike.
    const std::function<fs::path(int)> attempt = [&](int n) -> fs::path {
        // Checked in every attempt because the switch may be turned on while a back-off is being
        // waited out.
        if (HFClient::offlineMode()) throw DownloadError::networkDisabled("download(" + label + ")");

        // Works on a copy so that the range headers of one attempt do not carry over into the
        // next, which may have to start from byte 0.
        HttpRequest current = request;
        const std::int64_t existing = fileSize(partial);
        const auto validator = storedValidator(validatorFile);

        std::int64_t resumeOffset = 0;
        // Without a validator nothing ties the saved bytes to the file the server holds now, so
        // appending to them could join two versions. They are dropped and the transfer starts at
        // 0.
        if (!validator) {
            if (existing > 0) clearPartialDownload(partial);
        } else if (existing == 0) {
            // Nothing to resume; a stray validator is replaced or removed by the next answer.
        } else if (validator->empty()) {
            // An empty validator cannot be sent as an If-Range condition, so the saved bytes are
            // given up as well.
            clearPartialDownload(partial);
        } else if (expectedSize <= 0 || existing < expectedSize) {
            // With 400 of 1000 bytes on disk this asks for "bytes=400-", the remaining 600. An
            // unknown size (0 or less) also resumes, since there is nothing to compare against.
            setHeader(current, "Range", "bytes=" + std::to_string(existing) + "-");
            // Makes the range conditional: if the file has changed, the server answers 200 with
            // the whole body, which is written from byte 0, instead of a 206 to append.
            setHeader(current, "If-Range", *validator);
            logger().info("Resuming " + label + " from byte " + std::to_string(existing) + " (attempt " +
                          std::to_string(n) + ")");
            resumeOffset = existing;
        } else {
            // The partial file already has at least the expected length, for example when a run
            // ended between the last byte and the rename. It is checked without a request, hence
            // the null response.
            try {
                validateDownloadedArtifact(partial, nullptr, label, expectedSize);
                removeIgnoringFailures(validatorFile);
                return partial;
            } catch (const DownloadError&) {
                // A file of 1200 bytes where 1000 are expected fails the size check and ends here.
                // The attempt then goes on to a full request, with resumeOffset still 0.
                clearPartialDownload(partial);
            }
        }

        const auto keepValidator = [&validatorFile](const HttpResponse& response) {
            // An error answer says nothing about the file, and a 206 continues the version already
            // named by the stored validator, so both leave it untouched.
            if (!response.isSuccess() || response.status == 206) return;
            if (const auto value = resumeValidator(response)) {
                try {
                    platform::foundation::FileIO::writeAtomically(validatorFile, *value);
                } catch (...) {
                    // Without a stored validator the next attempt simply starts over.
                }
            } else {
                // The new body replaces the old bytes, so an old validator must not remain beside
                // it; a later resume would then vouch for the wrong version.
                removeIgnoringFailures(validatorFile);
            }
        };

        const HttpResponse response =
            streamDownload(current, partial, resumeOffset, label, config.minStallBytes, config.stallWindow,
                           configuration, onProgress, keepValidator, stop);

        const int status = response.status;
        // Tested before the general status check so that the server's requested wait is not lost
        // in a plain downloadFailed.
        if (status == 429 || status == 503) throwRateLimited(response, "downloading " + label);
        if (status == 416) {
            // Keeping the partial file would send the same refused range again; clearing it makes
            // a further attempt start from 0.
            clearPartialDownload(partial);
            throw DownloadError::invalidArtifact(label, "server rejected resume range (416)");
        }
        // The partial file and validator stay on disk here, since the body of a non-2xx answer is
        // not written and the saved bytes can still be resumed.
        if (status < 200 || status > 299)
            throw DownloadError::downloadFailed(label, std::make_exception_ptr(NSError("HTTP", status)));
        try {
            validateDownloadedArtifact(partial, &response, label, expectedSize);
        } catch (...) {
            // A body that failed its checks must not be resumed, because new bytes would only be
            // added to bad ones.
            clearPartialDownload(partial);
            throw;
        }
        // The validator has served its purpose once the file is complete. Left behind, it would
        // stay beside the destination after ensure renames the partial file.
        removeIgnoringFailures(validatorFile);
        return partial;
    };

    return RetryPolicy::withRetry<fs::path>(label, maxAttempts, minBackoff, logger(), attempt, stop, config.retryWait);
}

std::string FileDownloader::fetchData(const Url& url, std::string_view description, int maxAttempts, double minBackoff,
                                      const SessionConfiguration& configuration, std::stop_token stop,
                                      const RetryPolicy::Wait& wait) {
    const std::string label(description);
    const std::string operation = "fetchFile(" + label + ")";
    if (HFClient::offlineMode()) throw DownloadError::networkDisabled(operation);
    const HttpRequest request = HFClient::request(url);
    // Declared outside the attempt function so that a session built from the given configuration
    // lives through all retries.
    std::optional<UrlSession> own;
    const UrlSession& session = sessionFor(configuration, own);

    const std::function<std::string(int)> attempt = [&](int) -> std::string {
        if (HFClient::offlineMode()) throw DownloadError::networkDisabled(operation);
        HttpResponse response = session.data(request, stop);
        if (response.status == 429 || response.status == 503) throwRateLimited(response, "fetching " + label);
        if (!response.isSuccess())
            throw DownloadError::downloadFailed(label, std::make_exception_ptr(NSError("HTTP", response.status)));
        // An error or login page can arrive with status 200, so the declared type is checked here
        // and the start of the body below.
        if (const std::string html = contentTypeIfHTML(response); !html.empty())
            throw DownloadError::invalidArtifact(label, "server returned Content-Type: " + html);
        if (response.body.empty()) throw DownloadError::invalidArtifact(label, "empty file");
        if (HFClient::looksLikeHTML(response.body))
            throw DownloadError::invalidArtifact(label, "response body begins with HTML markup");
        // The explicit move is needed because a member of a local object is not moved
        // automatically on return; without it the body would be copied.
        return std::move(response.body);
    };
    return RetryPolicy::withRetry<std::string>(label, maxAttempts, minBackoff, logger(), attempt, stop, wait);
}

HttpResponse FileDownloader::streamDownload(const HttpRequest& request, const fs::path& to, std::int64_t resumeOffset,
                                            std::string_view path, std::int64_t minStallBytes, double stallWindow,
                                            const SessionConfiguration& configuration,
                                            const DownloadProgress::BytesCallback& onProgress,
                                            const StreamingDownloadDelegate::ResponseCallback& onResponse,
                                            std::stop_token stop) {
    auto delegate = std::make_shared<StreamingDownloadDelegate>(to, resumeOffset, std::string(path), minStallBytes,
                                                                stallWindow, onProgress, onResponse);
    // Each transfer gets its own session, built from the given configuration or from a copy of the
    // hub session's settings.
    const UrlSession session(configuration ? *configuration : HFClient::session().configuration());

    // The caller's cancellation reaches the transfer from whatever thread requests it.
    std::stop_callback cancellation(stop, [delegate] { delegate->cancelFromCaller(); });
    auto continuation = std::make_shared<StreamingDownloadDelegate::Continuation>();
    StreamingDownloadDelegate::Task task;
    delegate->attach(continuation, task);
    // A stop_callback runs at once if the stop was already requested, so the delegate may be
    // cancelled before attach. The continuation is then already complete and the request is not
    // sent.
    if (!continuation->isComplete()) session.stream(request, *delegate, task.get_token());

    const auto result = continuation->wait();
    if (!result) throw DownloadError::invalidResponse();  // cannot happen: the delegate always answers
    // Only transfer failures arrive as exceptions. An HTTP error status comes back as a normal
    // response, which download must judge itself.
    if (const auto* error = std::get_if<std::exception_ptr>(&*result)) std::rethrow_exception(*error);
    return std::get<HttpResponse>(*result);
}

// Throws on the first failed check and returns nothing on success. The response is null when the
// bytes come from an earlier run, and then only the file itself is examined.
void FileDownloader::validateDownloadedArtifact(const fs::path& file, const HttpResponse* response,
                                                std::string_view path, std::int64_t expectedSize) {
    const std::string label(path);
    if (response) {
        if (const std::string html = contentTypeIfHTML(*response); !html.empty())
            throw DownloadError::invalidArtifact(label, "server returned Content-Type: " + html);
    }
    std::error_code failure;
    const auto size = fs::file_size(file, failure);
    // A file whose size cannot be read, such as a missing one, is reported as empty too.
    if (failure || size == 0) throw DownloadError::invalidArtifact(label, "empty file");

    if (std::ifstream in{file, std::ios::binary}) {
        std::string head(fileDownloaderSniffLength, '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        // Cuts the buffer to what was read: a 300-byte file leaves 300 characters, not 300
        // followed by 212 zero bytes.
        head.resize(static_cast<size_t>(in.gcount()));
        if (HFClient::looksLikeHTML(head))
            throw DownloadError::invalidArtifact(label, "response body begins with HTML markup");
    }
    // The test for a positive size comes first: it skips the comparison when no size is known and
    // keeps -1 from turning into a huge unsigned number.
    if (expectedSize > 0 && static_cast<std::uintmax_t>(expectedSize) != size) {
        throw DownloadError::invalidArtifact(label, "size mismatch (expected " + std::to_string(expectedSize) +
                                                        " bytes, got " + std::to_string(size) + ")");
    }
}

// Missing and unreadable files count as 0, so an attempt sees them as having nothing to resume.
std::int64_t FileDownloader::fileSize(const fs::path& file) {
    std::error_code failure;
    const auto size = fs::file_size(file, failure);
    return failure ? 0 : static_cast<std::int64_t>(size);
}

// Removes both files, ignoring failures, so that neither is later paired with a partner from
// another transfer.
void FileDownloader::clearPartialDownload(const fs::path& partialFile) {
    removeIgnoringFailures(partialFile);
    removeIgnoringFailures(appendingExtension(partialFile, "etag"));
}

std::optional<std::string> FileDownloader::resumeValidator(const HttpResponse& response) {
    // If-Range needs a strong validator, so a weak tag such as W/"abc" is passed over in favour of
    // Last-Modified. With neither header the result is none and the transfer cannot be resumed
    // later.
    if (const auto tag = response.header("ETag"); tag && !tag->starts_with("W/")) return tag;
    return response.header("Last-Modified");
}

}  // namespace aurivox
