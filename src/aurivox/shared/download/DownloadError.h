#pragma once

#include <exception>
#include <string>
#include <vector>

namespace aurivox {

// Every failure of a model download, listing or offline load. what() (and
// errorDescription()) is the fixed user-facing text of the case, which callers log or show
// unchanged.
class DownloadError : public std::exception {
public:
    enum class Kind {
        rateLimited,
        downloadFailed,
        modelNotFound,
        htmlErrorResponse,
        invalidArtifact,
        stalled,
        networkDisabled,
        modelMissing,
        invalidResponse,
    };

    // An HTTP 429 or 503. The status code is kept but not shown.
    static DownloadError rateLimited(int statusCode, std::string message);
    // Any other status outside 200-299 (the underlying error is then an NSError of the domain
    // "HTTP" whose code is the status), or another failure of a fetch.
    static DownloadError downloadFailed(std::string path, std::exception_ptr underlying);
    static DownloadError modelNotFound(std::string path);
    static DownloadError htmlErrorResponse(std::string path, std::string snippet);
    static DownloadError invalidArtifact(std::string path, std::string reason);
    static DownloadError stalled(std::string path, double windowSeconds);
    static DownloadError networkDisabled(std::string operation);
    static DownloadError modelMissing(std::string repo, std::vector<std::string> missing);
    static DownloadError invalidResponse();

    Kind kind() const { return kind_; }

    int statusCode() const { return statusCode_; }                        // rateLimited
    const std::string& message() const { return text_; }                  // rateLimited
    const std::string& path() const { return text_; }                     // downloadFailed ... stalled
    const std::exception_ptr& underlying() const { return underlying_; }  // downloadFailed
    const std::string& snippet() const { return detail_; }                // htmlErrorResponse
    const std::string& reason() const { return detail_; }                 // invalidArtifact
    double window() const { return window_; }                             // stalled, seconds
    const std::string& operation() const { return text_; }                // networkDisabled
    const std::string& repo() const { return text_; }                     // modelMissing
    const std::vector<std::string>& missing() const { return missing_; }  // modelMissing

    const std::string& errorDescription() const { return description_; }
    const char* what() const noexcept override { return description_.c_str(); }

private:
    explicit DownloadError(Kind kind) : kind_(kind) {}
    DownloadError& described();

    Kind kind_;
    int statusCode_ = 0;
    std::string text_;
    std::string detail_;
    std::exception_ptr underlying_;
    double window_ = 0;
    std::vector<std::string> missing_;
    std::string description_;
};

}  // namespace aurivox
