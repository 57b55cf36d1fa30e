#pragma once

#include <stdexcept>
#include <string>

namespace platform::foundation {

// An HTTP exchange that produced no response: the URL could not be used, the server could
// not be reached, or the exchange timed out. A response of any status is not an error.
// what() is the kind's text followed by the transport's own detail in parentheses.
class HttpError : public std::runtime_error {
public:
    enum class Kind {
        badURL,          // "The URL is not valid"
        unsupportedURL,  // "The URL's scheme is not supported" (only http and https are)
        cannotFindHost,  // "The server's host name could not be found"
        cannotConnect,   // "Could not connect to the server"
        timedOut,        // "The request timed out"
        networkConnectionLost,   // "The network connection was lost" (reset, closed mid-answer, empty reply)
        secureConnectionFailed,  // "A secure connection could not be made" (the TLS handshake failed)
        transport,       // "The network connection failed" (untrusted certificate, too many redirects, ...)
    };

    HttpError(Kind kind, const std::string& detail);

    Kind kind() const { return kind_; }
    const std::string& detail() const { return detail_; }

    static const char* description(Kind kind);

private:
    Kind kind_;
    std::string detail_;
};

}  // namespace platform::foundation
