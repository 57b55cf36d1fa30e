/*
 * Sends requests through the shared HttpClient after filling in the session's settings. All three
 * public calls pass their request through prepared(); download() also streams the body through a
 * FileSink into a temporary file, closes it, and only then lets the handler see it.
 */
#include "platform/foundation/UrlSession.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/foundation/FileError.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Uuid.h"

namespace platform::foundation {
namespace {

// Writes the body into an open file.
class FileSink final : public HttpStreamDelegate {
public:
    FileSink(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}

    Disposition didReceiveResponse(const HttpResponse& response) override {
        response_ = response;
        return Disposition::allow;
    }
    void didReceiveData(std::string_view chunk) override {
        while (!chunk.empty()) {
            const ssize_t written = ::write(fd_, chunk.data(), chunk.size());
            if (written < 0) {
                // An interrupted write has consumed nothing, so the same chunk is tried again.
                if (errno == EINTR) continue;
                throw FileError("write", path_, errno);
            }
            chunk.remove_prefix(static_cast<size_t>(written));
        }
    }
    // Keeps the error instead of throwing, so that download() can close the file before it
    // rethrows.
    void didComplete(const std::optional<HttpResponse>&, std::exception_ptr error) override { error_ = error; }

    const HttpResponse& response() const { return response_; }
    const std::exception_ptr& error() const { return error_; }

private:
    int fd_;
    std::filesystem::path path_;
    HttpResponse response_;
    std::exception_ptr error_;
};

struct RemoveOnExit {
    std::filesystem::path path;
    ~RemoveOnExit() {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
};

}  // namespace

UrlSession::UrlSession(UrlSessionConfiguration configuration) : configuration_(std::move(configuration)) {}

HttpRequest UrlSession::prepared(const HttpRequest& request) const {
    HttpRequest out = request;
    // A dictionary set on the request wins, even an empty one.
    if (!out.proxies && configuration_.connectionProxyDictionary)
        out.proxies = configuration_.connectionProxyDictionary;
    if (!out.trustedCertificates) out.trustedCertificates = configuration_.trustedCertificates;
    // A request can ask for https only by itself, but it cannot lift the session's demand for it.
    out.secureOnly = out.secureOnly || configuration_.secureOnly;
    return out;
}

HttpResponse UrlSession::data(const HttpRequest& request, std::stop_token stop) const {
    return HttpClient::shared().send(prepared(request), std::move(stop));
}

void UrlSession::stream(const HttpRequest& request, HttpStreamDelegate& delegate, std::stop_token stop) const {
    HttpClient::shared().stream(prepared(request), delegate, std::move(stop));
}

void UrlSession::download(const HttpRequest& request, const DownloadHandler& handler, std::stop_token stop) const {
    const std::filesystem::path location = Folders::temporary() / ("download-" + Uuid::random().string() + ".tmp");
    // O_EXCL makes the open fail if the name already exists, so no existing file is overwritten.
    const int fd = ::open(location.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw FileError("create", location, errno);
    // Set up only after the open succeeded, so a failed create removes nothing. Removing a file
    // the handler has moved away does nothing.
    RemoveOnExit cleanup{location};
    FileSink sink(fd, location);
    HttpClient::shared().stream(prepared(request), sink, std::move(stop));
    const int closed = ::close(fd);
    // Saved at once, since later calls may change errno.
    const int closeError = errno;
    // The exchange's error takes precedence over a failed close.
    if (sink.error()) std::rethrow_exception(sink.error());
    if (closed != 0) throw FileError("write", location, closeError);
    handler(location, sink.response());
}

}  // namespace platform::foundation
