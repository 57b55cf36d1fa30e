#pragma once

#include <filesystem>
#include <functional>
#include <stop_token>

#include "platform/foundation/HttpClient.h"
#include "platform/foundation/UrlSessionConfiguration.h"

namespace platform::foundation {

// The stand-in of a URL session: the HTTP client with a configuration applied to every
// request. It keeps no state between calls; any number of threads may share one, and each
// call blocks only its own thread (the thread that calls is the session's delegate queue).
// Invalidating a session is not needed: nothing outlives a call.
class UrlSession {
public:
    explicit UrlSession(UrlSessionConfiguration configuration = UrlSessionConfiguration::defaultConfiguration());

    const UrlSessionConfiguration& configuration() const { return configuration_; }

    // The whole response; as HttpClient::send.
    HttpResponse data(const HttpRequest& request, std::stop_token stop = {}) const;
    // The body streamed to a delegate; as HttpClient::stream.
    void stream(const HttpRequest& request, HttpStreamDelegate& delegate, std::stop_token stop = {}) const;

    // The body of any status written to a new private file in the temporary folder, which
    // `handler` receives with the response head (body empty) and may move away. The file is
    // removed once the handler returns or throws, unless it was moved; on a failed exchange
    // it is removed and the exchange's error thrown (HttpError, CancellationError, FileError).
    using DownloadHandler = std::function<void(const std::filesystem::path& location, const HttpResponse& response)>;
    void download(const HttpRequest& request, const DownloadHandler& handler, std::stop_token stop = {}) const;

private:
    HttpRequest prepared(const HttpRequest& request) const;

    UrlSessionConfiguration configuration_;
};

}  // namespace platform::foundation
