#pragma once

#include <stop_token>

#include "platform/foundation/HttpRequest.h"
#include "platform/foundation/HttpResponse.h"
#include "platform/foundation/HttpStreamDelegate.h"

namespace platform::foundation {

// A small HTTP client on libcurl: one request, the whole response or its body streamed. It
// keeps no state between calls, so one client (the shared one, say) serves any number of
// threads at once; each call makes its own connection and blocks only its own thread.
//
// Redirects are followed by libcurl, which drops an "Authorization" or "Cookie" header the
// caller set as soon as a redirect leads to another host, port or scheme.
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

    // The same exchange with the body streamed to `delegate` instead of collected: blocks
    // until it ends and calls the delegate on this thread (see HttpStreamDelegate). Never
    // throws; every failure, the errors of send() included, reaches didComplete. A stop
    // request ends the exchange at once, also between two chunks of one read.
    void stream(const HttpRequest& request, HttpStreamDelegate& delegate, std::stop_token stop = {}) const;
};

}  // namespace platform::foundation
