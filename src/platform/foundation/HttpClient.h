#pragma once

#include <stop_token>

#include "platform/foundation/HttpRequest.h"
#include "platform/foundation/HttpResponse.h"

namespace platform::foundation {

// A small HTTP client on libcurl: one request, the whole response. It keeps no state between
// calls, so one client (the shared one, say) serves any number of threads at once; each call
// makes its own connection and blocks only its own thread.
class HttpClient {
public:
    HttpClient() = default;

    // The process's shared client, for everyone who has no reason to use another.
    static const HttpClient& shared();

    // Sends the request and waits for the whole response, whatever its status.
    // Throws HttpError when no response came (bad or unsupported URL, host not found, no
    // connection, the request's time-outs, a broken connection) and CancellationError as
    // soon as `stop` is triggered.
    HttpResponse send(const HttpRequest& request, std::stop_token stop = {}) const;
};

}  // namespace platform::foundation
