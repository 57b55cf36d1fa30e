/*
 * Composes an HTTP failure's text once, at construction, from the kind's fixed sentence and the
 * transport's detail, and keeps kind and bare detail beside it for callers that need them apart.
 */
#include "platform/foundation/HttpError.h"

namespace platform::foundation {
namespace {

std::string message(HttpError::Kind kind, const std::string& detail) {
    std::string text = HttpError::description(kind);
    if (!detail.empty()) text += " (" + detail + ")";
    return text;
}

}  // namespace

HttpError::HttpError(Kind kind, const std::string& detail)
    : std::runtime_error(message(kind, detail)), kind_(kind), detail_(detail) {}

const char* HttpError::description(Kind kind) {
    switch (kind) {
        case Kind::badURL: return "The URL is not valid";
        case Kind::unsupportedURL: return "The URL's scheme is not supported";
        case Kind::cannotFindHost: return "The server's host name could not be found";
        case Kind::cannotConnect: return "Could not connect to the server";
        case Kind::timedOut: return "The request timed out";
        case Kind::networkConnectionLost: return "The network connection was lost";
        case Kind::secureConnectionFailed: return "A secure connection could not be made";
        // Leaves the switch for the return after it, so a value outside the enumeration also
        // yields a text and never a null pointer.
        case Kind::transport: break;
    }
    return "The network connection failed";
}

}  // namespace platform::foundation
